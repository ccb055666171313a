#include "core/fieldwriter.h"

char FieldWriter::byteAt(qint64 at) const
{
    const auto found = m_written.find(at);
    return found != m_written.end() ? found->second : m_image.at(at);
}

QByteArray FieldWriter::read(const CatalogueTable& table, const RecordPlace& place, int field) const
{
    if (!place.found() || !place.has(field))
        return {};
    const QVector<qint64> at = place.offsets(table.fields().at(field));
    QByteArray bytes(at.size(), '\0');
    for (int i = 0; i < at.size(); ++i) {
        if (at.at(i) < 0 || at.at(i) >= m_image.size())
            return {};
        bytes[i] = byteAt(at.at(i));
    }
    return bytes;
}

bool FieldWriter::write(const CatalogueTable& table, const RecordPlace& place, int field, const QByteArray& bytes,
                        int writer, Clash* clash)
{
    if (read(table, place, field).size() != bytes.size() || bytes.isEmpty())
        return false;
    const QVector<qint64> at = place.offsets(table.fields().at(field));
    if (writer >= 0) {
        for (int i = 0; i < at.size(); ++i) {
            const auto found = m_writers.find(at.at(i));
            if (found != m_writers.end() && found->second != writer && byteAt(at.at(i)) != bytes.at(i)) {
                if (clash)
                    *clash = Clash{at.at(i), found->second, writer};
                return false;
            }
        }
        for (const qint64 offset : at)
            m_writers.emplace(offset, writer);
    }
    for (int i = 0; i < at.size(); ++i)
        m_written[at.at(i)] = bytes.at(i);
    return true;
}

void FieldWriter::writeBytes(qint64 offset, const QByteArray& bytes)
{
    for (qint64 i = 0; i < bytes.size(); ++i)
        if (offset + i >= 0 && offset + i < m_image.size())
            m_written[offset + i] = bytes.at(i);
}

Edit FieldWriter::edit() const
{
    Edit::Builder builder;
    for (const auto& [at, byte] : m_written)
        builder.set(at, m_image.at(at), byte);
    return builder.build();
}
