#include "core/hex.h"

namespace {

// Written digit by digit into one string: a list of changes writes hundreds of thousands.
const char kDigits[] = "0123456789ABCDEF";

} // namespace

QString hex(qint64 value, int digits)
{
    if (value < 0)
        return QLatin1Char('-') + hex(-value, digits);
    char text[2 + 16];
    int length = 0;
    quint64 rest = quint64(value);
    char reversed[16];
    do {
        reversed[length++] = kDigits[rest & 0xF];
        rest >>= 4;
    } while (rest != 0 && length < 16);
    while (length < digits && length < 16)
        reversed[length++] = '0';
    text[0] = '0';
    text[1] = 'x';
    for (int i = 0; i < length; ++i)
        text[2 + i] = reversed[length - 1 - i];
    return QString::fromLatin1(text, 2 + length);
}

QString hexBytes(const QByteArray& bytes, bool prefixed)
{
    // "7F 01", or "0x7F 0x01".
    const int each = prefixed ? 5 : 3;
    QString text(bytes.isEmpty() ? 0 : bytes.size() * each - 1, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            *out++ = QLatin1Char(' ');
        if (prefixed) {
            *out++ = QLatin1Char('0');
            *out++ = QLatin1Char('x');
        }
        const quint8 byte = quint8(bytes.at(i));
        *out++ = QLatin1Char(kDigits[byte >> 4]);
        *out++ = QLatin1Char(kDigits[byte & 0xF]);
    }
    return text;
}
