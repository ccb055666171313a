#include "testsupport.h"
class TestNeutrals : public QObject { Q_OBJECT };
QUARVEL_TEST_MAIN(TestNeutrals)
#include "tst_neutrals.moc"
