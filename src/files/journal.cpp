#include "files/journal.h"

#include "files/safesave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QUARVEL JOURNAL\n");
constexpr quint8 kVersion = 1;
// A record longer than this is damage, not an edit (an image is at most 64 MiB).
constexpr quint32 kLongestRecord = 0x10000000;

template <typename T>
void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    put<quint32>(out, quint32(utf8.size()));
    out += utf8;
}

quint32 checksum(const char* data, qsizetype length)
{
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(length)));
}

// Reads what put() wrote, never past the end.
class Reader
{
public:
    Reader(const char* data, qsizetype size) : m_data(data), m_size(size) {}

    template <typename T>
    bool get(T* value)
    {
        if (m_size - m_at < qsizetype(sizeof(T)))
            return false;
        *value = qFromLittleEndian<T>(m_data + m_at);
        m_at += sizeof(T);
        return true;
    }
    bool bytes(qint64 length, QByteArray* out)
    {
        if (length < 0 || m_size - m_at < length)
            return false;
        *out = QByteArray(m_data + m_at, qsizetype(length));
        m_at += qsizetype(length);
        return true;
    }
    bool text(QString* out)
    {
        quint32 length = 0;
        QByteArray utf8;
        if (!get(&length) || !bytes(length, &utf8))
            return false;
        *out = QString::fromUtf8(utf8);
        return true;
    }
    bool atEnd() const { return m_at == m_size; }
    qsizetype at() const { return m_at; }

private:
    const char* m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
};

// A record's step. The short undo or redo names the step of `history` it takes back or
// does again.
std::optional<Document::Step> decode(const QByteArray& body, const Document::History& history)
{
    Reader reader(body.constData(), body.size());
    quint8 kind = 0;
    Document::Step step{Document::Step::Kind::Push, QString(), Edit()};
    quint32 runs = 0;
    if (!reader.get(&kind) || !reader.text(&step.text) || !reader.get(&runs))
        return std::nullopt;
    switch (kind) {
    case 'P':
    case 'M':
    case 'U':
    case 'R':
        step.kind = Document::Step::Kind(kind);
        break;
    case 'u':
        if (history.applied == 0 || runs != 0 || !reader.atEnd())
            return std::nullopt;
        return Document::Step{Document::Step::Kind::Undo, history.steps.at(history.applied - 1).first,
                              history.steps.at(history.applied - 1).second};
    case 'r':
        if (history.applied >= history.steps.size() || runs != 0 || !reader.atEnd())
            return std::nullopt;
        return Document::Step{Document::Step::Kind::Redo, history.steps.at(history.applied).first,
                              history.steps.at(history.applied).second};
    default:
        return std::nullopt;
    }
    QVector<Edit::Run> read;
    for (quint32 i = 0; i < runs; ++i) {
        quint64 offset = 0;
        quint32 length = 0;
        Edit::Run run;
        if (!reader.get(&offset) || !reader.get(&length) || offset > quint64(GameImage::MaximumSize)
            || !reader.bytes(length, &run.before) || !reader.bytes(length, &run.after))
            return std::nullopt;
        run.offset = qint64(offset);
        read.append(run);
    }
    std::optional<Edit> edit = Edit::ofRuns(read);
    if (!reader.atEnd() || !edit)
        return std::nullopt;
    step.edit = *edit;
    return step;
}

QByteArray header(const QString& path, Release release, qint64 baseLength, const QByteArray& baseHash)
{
    QByteArray out = kMagic;
    put<quint8>(out, kVersion);
    put<quint8>(out, release == Release::Psx ? 0 : 1);
    putText(out, path);
    put<quint64>(out, quint64(baseLength));
    out += baseHash;
    return out;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Journals and locks are named after what they are for, so that one file has one lock.
QString nameFor(const QString& path, Release release)
{
    const QString key = path.isEmpty() ? QStringLiteral("example:%1").arg(releaseName(release)) : path;
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace

Journal::Journal(QObject* parent) : QObject(parent)
{
    m_sync.setSingleShot(true);
    m_sync.setInterval(1000);
    connect(&m_sync, &QTimer::timeout, this, &Journal::flush);
}

Journal::~Journal()
{
    // A journal left behind by a closing program is what recovery is for: it stays unless
    // removed first. Flushed without a word: nobody is left to tell.
    if (m_fd >= 0) {
        ::fdatasync(m_fd);
        ::close(m_fd);
    }
}

QString Journal::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

QString Journal::lockPathFor(const QString& file)
{
    const QString canonical = QFileInfo(file).canonicalFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/locks/")
           + nameFor(canonical.isEmpty() ? QFileInfo(file).absoluteFilePath() : canonical, Release::Psx)
           + QStringLiteral(".lock");
}

void Journal::begin(const QString& path, Release release, const QByteArray& base)
{
    remove();
    m_for = path.isEmpty() ? QString() : canonical(path);
    m_release = release;
    m_header = header(m_for, release, base.size(), sha256(base));
}

QString Journal::canonical(const QString& path)
{
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    return real.isEmpty() ? file.absoluteFilePath() : real;
}

bool Journal::takeLock(QLockFile& lock)
{
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return true;
    qint64 owner = 0;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&owner, nullptr, nullptr))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

void Journal::adopt(const Found& found)
{
    remove();
    m_for = found.path;
    m_release = found.release;
    m_header = header(found.path, found.release, found.baseLength, found.baseHash);
    auto lock = std::make_unique<QLockFile>(found.journal + QStringLiteral(".lock"));
    QString error;
    if (!takeLock(*lock)) {
        fail(tr("the journal %1 is kept by another Quarvel").arg(QDir::toNativeSeparators(found.journal)));
        return;
    }
    m_fd = SafeSave::openToAppend(found.journal, &error);
    // What a crash left cut short after the last whole record goes, or it would hide every
    // record appended after it.
    if (m_fd >= 0 && ::ftruncate(m_fd, off_t(found.wholeLength)) != 0)
        error = qt_error_string(errno);
    if (m_fd < 0 || !error.isEmpty()) {
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(found.journal), error));
        return;
    }
    m_lock = std::move(lock);
    m_file = found.journal;
    m_mirror = found.history();
}

void Journal::remove()
{
    m_sync.stop();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
    m_lock.reset();
    m_broken = false;
    m_mirror = Document::History();
}

bool Journal::open()
{
    const QString folder = Journal::folder();
    if (!QDir().mkpath(folder)) {
        fail(tr("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QString file = folder + QLatin1Char('/') + nameFor(m_for, m_release) + QLatin1Char('-')
                         + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".journal");
    auto lock = std::make_unique<QLockFile>(file + QStringLiteral(".lock"));
    if (!takeLock(*lock)) {
        fail(lock->error() == QLockFile::PermissionError
                 ? tr("the folder %1 cannot be written").arg(QDir::toNativeSeparators(folder))
                 : tr("%1 cannot be locked").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    // A journal of this name is one an earlier process of this id left: it was for other bytes.
    QFile::remove(file);
    QString error;
    m_fd = SafeSave::openToAppend(file, &error);
    if (m_fd < 0 || !SafeSave::append(m_fd, m_header, &error)) {
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(file), error));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        QFile::remove(file);
        return false;
    }
    m_lock = std::move(lock);
    m_file = file;
    return true;
}

QByteArray Journal::encode(const Document::Step& step, bool ofTheStepHeld)
{
    QByteArray body;
    // The short form of an undo or redo is its kind in lower case.
    put<quint8>(body, quint8(ofTheStepHeld ? std::tolower(char(step.kind)) : char(step.kind)));
    putText(body, step.text);
    put<quint32>(body, quint32(step.edit.runs().size()));
    for (const Edit::Run& run : step.edit.runs()) {
        put<quint64>(body, quint64(run.offset));
        put<quint32>(body, quint32(run.after.size()));
        body += run.before;
        body += run.after;
    }
    QByteArray record;
    record.reserve(body.size() + 8);
    put<quint32>(record, quint32(body.size()));
    put<quint32>(record, checksum(body.constData(), body.size()));
    return record + body;
}

void Journal::append(const Document::Step& step)
{
    if (m_broken || m_header.isEmpty())
        return;
    if (m_fd < 0 && !open())
        return;
    // An undo or redo of a step the journal holds names it rather than repeating its edit,
    // which may be the whole image.
    QByteArray record;
    const QVector<std::pair<QString, Edit>>& steps = m_mirror.steps;
    if (step.kind == Document::Step::Kind::Undo && m_mirror.applied > 0 && steps.at(m_mirror.applied - 1).second == step.edit)
        record = encode(Document::Step{Document::Step::Kind::Undo, QString(), Edit()}, true);
    else if (step.kind == Document::Step::Kind::Redo && m_mirror.applied < steps.size() && steps.at(m_mirror.applied).second == step.edit)
        record = encode(Document::Step{Document::Step::Kind::Redo, QString(), Edit()}, true);
    else
        record = encode(step);
    const off_t before = ::lseek(m_fd, 0, SEEK_END);
    QString error;
    if (!SafeSave::append(m_fd, record, &error)) {
        // Whatever part of the record reached the disk goes again, so what is there stays whole.
        const bool cut = before >= 0 && ::ftruncate(m_fd, before) == 0;
        Q_UNUSED(cut);
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(m_file), error));
        return;
    }
    m_mirror.replay(step);
    if (!m_sync.isActive())
        m_sync.start();
}

void Journal::flush()
{
    m_sync.stop();
    // A journal the disk cannot keep is said, as one it cannot take is.
    if (m_fd >= 0 && ::fdatasync(m_fd) != 0) {
        const int code = errno;
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(m_file), QString::fromLocal8Bit(std::strerror(code))));
    }
}

void Journal::fail(const QString& reason)
{
    if (m_broken)
        return;
    m_broken = true;
    emit failed(reason);
}

bool Journal::Found::isBase(const QByteArray& bytes) const
{
    return bytes.size() == baseLength && sha256(bytes) == baseHash;
}

Document::History Journal::Found::history() const
{
    Document::History history;
    for (const Document::Step& step : steps)
        history.replay(step);
    return history;
}

QString Journal::Found::name() const
{
    return path.isEmpty() ? tr("the %1 example").arg(releaseName(release)) : QFileInfo(path).fileName();
}

std::optional<Journal::Found> Journal::read(const QString& journal, bool* empty)
{
    if (empty)
        *empty = false;
    QFile file(journal);
    if (SafeSave::kindOf(journal) != SafeSave::Kind::File || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    Reader reader(bytes.constData(), bytes.size());
    Found found;
    found.journal = journal;
    found.lastChange = QFileInfo(journal).lastModified();
    QByteArray magic;
    quint8 version = 0;
    quint8 release = 0;
    quint64 baseLength = 0;
    if (!reader.bytes(kMagic.size(), &magic) || magic != kMagic || !reader.get(&version) || version != kVersion
        || !reader.get(&release) || release > 1 || !reader.text(&found.path) || !reader.get(&baseLength)
        || !reader.bytes(32, &found.baseHash) || baseLength == 0 || baseLength > quint64(GameImage::MaximumSize))
        return std::nullopt;
    found.release = release == 0 ? Release::Psx : Release::Snes;
    found.baseLength = qint64(baseLength);
    // Every whole record; the first one cut short or damaged ends the journal.
    Document::History history;
    for (;;) {
        found.wholeLength = reader.at();
        quint32 length = 0;
        quint32 sum = 0;
        QByteArray body;
        if (!reader.get(&length) || length > kLongestRecord || !reader.get(&sum) || !reader.bytes(length, &body)
            || checksum(body.constData(), body.size()) != sum)
            break;
        const std::optional<Document::Step> step = decode(body, history);
        if (!step)
            break;
        history.replay(*step);
        found.steps.append(*step);
    }
    // Nothing to recover: no change, or changes that came back to the bytes it began with.
    if (history.applied == 0) {
        if (empty)
            *empty = true;
        return std::nullopt;
    }
    return found;
}

QVector<Journal::Found> Journal::left(const std::optional<QString>& path)
{
    QVector<Found> journals;
    const QDir folder(Journal::folder());
    const QString wanted = path ? (path->isEmpty() ? QString() : canonical(*path)) : QString();
    for (const QString& name : folder.entryList({QStringLiteral("*.journal")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        const QString journal = folder.filePath(name);
        // A journal another Quarvel keeps (or this one) is theirs.
        QLockFile kept(journal + QStringLiteral(".lock"));
        if (!takeLock(kept))
            continue;
        bool empty = false;
        std::optional<Found> found = read(journal, &empty);
        if (!found) {
            // Nothing in it to recover; a damaged journal stays for whoever can read it.
            if (empty)
                QFile::remove(journal);
            continue;
        }
        if (path && found->path != wanted)
            continue;
        // A file another running Quarvel has open is theirs to recover.
        if (!found->path.isEmpty()) {
            QLockFile open(lockPathFor(found->path));
            qint64 owner = 0;
            if (!takeLock(open) && open.getLockInfo(&owner, nullptr, nullptr) && owner != QCoreApplication::applicationPid())
                continue;
        }
        journals.append(*found);
    }
    return journals;
}
