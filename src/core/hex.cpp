#include "core/hex.h"

#include <QStringList>

QString hex(qint64 value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString hexBytes(const QByteArray& bytes, bool prefixed)
{
    if (!prefixed)
        return QString::fromLatin1(bytes.toHex(' ').toUpper());
    QStringList each;
    each.reserve(bytes.size());
    for (const char byte : bytes)
        each << hex(quint8(byte), 2);
    return each.join(QLatin1Char(' '));
}
