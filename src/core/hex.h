#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes hexadecimal values: capital digits after "0x", at least
// `digits` of them ("0x11E035", "0x09"); and a run of bytes as pairs of capital digits,
// spaced ("7F 01"), each after "0x" where `prefixed` ("0x7F 0x01").
QString hex(qint64 value, int digits = 0);
QString hexBytes(const QByteArray& bytes, bool prefixed = false);
