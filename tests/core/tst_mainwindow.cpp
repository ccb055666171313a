/*
 * Registers an empty test class so this test binary builds and runs with no cases.
 */
#include "testsupport.h"
class TestMainWindow : public QObject { Q_OBJECT };
QUARVEL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
