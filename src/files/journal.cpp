#include "files/journal.h"

#include "files/safesave.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <cerrno>
#include <unistd.h>
#include <zlib.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QUARVEL JOURNAL\n");
// Version 2 ends its header with the header's own CRC32; version 1 (read still) has none.
constexpr quint8 kVersion = 2;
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

// What stands at `at`: a whole record (its body, and where the next one begins), a record
// the end of the file cuts short, or one that cannot be read (`next` then says where the
// next would begin, where its length still fits in the file).
enum class RecordRead { Whole, CutShort, Bad };

RecordRead recordAt(const QByteArray& bytes, qsizetype at, QByteArray* body, qsizetype* next)
{
    Reader reader(bytes.constData() + at, bytes.size() - at);
    quint32 length = 0;
    quint32 sum = 0;
    if (!reader.get(&length) || !reader.get(&sum))
        return RecordRead::CutShort;
    // A body holds at least its kind, its text's length and its count of runs.
    constexpr quint32 kShortestBody = 1 + 4 + 4;
    if (length > kLongestRecord || length < kShortestBody)
        return RecordRead::Bad;
    if (!reader.bytes(length, body))
        return RecordRead::CutShort;
    // Where the next record would begin, even after a body that does not check.
    *next = at + reader.at();
    if (checksum(body->constData(), body->size()) != sum)
        return RecordRead::Bad;
    return RecordRead::Whole;
}

// Where the next whole record begins after what cannot be read at `from`: at `hint` (where
// a record whose length still reads would end), else the first place past `from` where one
// does. -1 when none follows.
qsizetype nextRecord(const QByteArray& bytes, qsizetype from, qsizetype hint)
{
    QByteArray body;
    qsizetype next = 0;
    if (hint > from && hint < bytes.size() && recordAt(bytes, hint, &body, &next) == RecordRead::Whole)
        return hint;
    // A body begins with its kind; its length must fit in what is left. Only such places
    // have their checksum computed, and no more than so many bytes of them in all.
    static const QByteArray kinds = QByteArrayLiteral("PMURur");
    qint64 summed = 0;
    constexpr qint64 kMostSummed = qint64(1) << 30;
    for (qsizetype at = from + 1; at + 9 <= bytes.size() && summed < kMostSummed; ++at) {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + at);
        if (length < 9 || length > quint64(bytes.size() - at - 8) || !kinds.contains(bytes.at(at + 8)))
            continue;
        summed += length;
        if (recordAt(bytes, at, &body, &next) == RecordRead::Whole)
            return at;
    }
    return -1;
}

// The file as recovered so far, where the steps taken wrote it: what they wrote, else the
// file's own bytes when known.
class Recovered
{
public:
    explicit Recovered(const QByteArray* base, qint64 length) : m_base(base), m_length(length) {}

    // Whether every byte of `edit` stands as it did before it (or, backwards, after it).
    // `under`, when given, is a step taken back first (a merge replaces the top step).
    bool agrees(const Edit& edit, bool forwards, const Edit* under = nullptr) const
    {
        std::map<qint64, char> undone;
        if (under)
            for (const Edit::Run& run : under->runs())
                for (qsizetype i = 0; i < run.before.size(); ++i)
                    undone[run.offset + i] = run.before.at(i);
        for (const Edit::Run& run : edit.runs()) {
            const QByteArray& expected = forwards ? run.before : run.after;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const qint64 at = run.offset + i;
                if (at < 0 || at >= m_length)
                    return false;
                const auto was = undone.find(at);
                const std::optional<char> now = was != undone.end() ? std::optional<char>(was->second) : byteAt(at);
                if (now && *now != expected.at(i))
                    return false;
            }
        }
        return true;
    }
    void take(const Edit& edit, bool forwards)
    {
        for (const Edit::Run& run : edit.runs()) {
            const QByteArray& now = forwards ? run.after : run.before;
            for (qsizetype i = 0; i < now.size(); ++i)
                m_written[run.offset + i] = now.at(i);
        }
    }

private:
    std::optional<char> byteAt(qint64 at) const
    {
        const auto written = m_written.find(at);
        if (written != m_written.end())
            return written->second;
        if (m_base && at < m_base->size())
            return m_base->at(at);
        return std::nullopt;
    }

    const QByteArray* m_base;
    qint64 m_length;
    std::map<qint64, char> m_written;
};

// Takes `step` into `history` where the file as recovered so far agrees with it.
bool takeIfItAgrees(const Document::Step& step, Document::History* history, Recovered* image)
{
    using Kind = Document::Step::Kind;
    const bool topStep = history->applied > 0;
    const Edit* top = topStep ? &history->steps.at(history->applied - 1).second : nullptr;
    switch (step.kind) {
    case Kind::Push:
    case Kind::Redo:
        if (!image->agrees(step.edit, true))
            return false;
        image->take(step.edit, true);
        break;
    case Kind::Undo:
        if (!image->agrees(step.edit, false))
            return false;
        image->take(step.edit, false);
        break;
    case Kind::Merge:
        if (!image->agrees(step.edit, true, top))
            return false;
        if (top)
            image->take(*top, false);
        image->take(step.edit, true);
        break;
    }
    history->replay(step);
    return true;
}

QByteArray header(const QString& path, Release release, qint64 baseLength, const QByteArray& baseHash)
{
    QByteArray out = kMagic;
    put<quint8>(out, kVersion);
    put<quint8>(out, release == Release::Psx ? 0 : 1);
    putText(out, path);
    put<quint64>(out, quint64(baseLength));
    out += baseHash;
    put<quint32>(out, checksum(out.constData(), out.size()));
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

Journal::Journal(SafeSave::Disk& disk, QObject* parent) : QObject(parent), m_disk(disk)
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
    // The header names the bytes by their hash, a few milliseconds of a large file: made
    // when the first step is written, not each time a file is opened.
    m_header.clear();
    m_base = base;
}

QString Journal::canonical(const QString& path)
{
    const QFileInfo file(path);
    const QString real = file.canonicalFilePath();
    return real.isEmpty() ? file.absoluteFilePath() : real;
}

bool Journal::takeLock(QLockFile& lock, SafeSave::Disk& disk)
{
    lock.setStaleLockTime(0);
    if (disk.lock(lock))
        return true;
    qint64 owner = 0;
    if (lock.error() != QLockFile::LockFailedError || lock.getLockInfo(&owner, nullptr, nullptr))
        return false;
    return lock.removeStaleLockFile() && disk.lock(lock);
}

void Journal::adopt(const Found& found, const Document::History& history)
{
    remove();
    m_for = found.path;
    m_release = found.release;
    m_header = header(found.path, found.release, found.baseLength, found.baseHash);
    m_base.clear();
    auto lock = std::make_unique<QLockFile>(found.journal + QStringLiteral(".lock"));
    QString error;
    if (!takeLock(*lock, m_disk)) {
        fail(tr("the journal %1 is kept by another Quarvel").arg(QDir::toNativeSeparators(found.journal)));
        return;
    }
    // Written anew to hold the history as recovered, and nothing else: what a crash left cut
    // short, or damage (kept whole already), would hide every record appended after it.
    QByteArray bytes = m_header;
    for (const auto& [text, edit] : history.steps)
        bytes += encode(Document::Step{Document::Step::Kind::Push, text, edit});
    for (int undone = int(history.steps.size()); undone > history.applied; --undone)
        bytes += encode(Document::Step{Document::Step::Kind::Undo, QString(), Edit()}, true);
    if (SafeSave::writeNew(found.journal, bytes, &error, QString(), m_disk))
        m_fd = SafeSave::openToAppend(found.journal, &error);
    if (m_fd < 0) {
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(found.journal), error));
        return;
    }
    m_lock = std::move(lock);
    m_file = found.journal;
    m_mirror = history;
}

QString Journal::damagedPath(const QString& journal)
{
    return journal + QStringLiteral(".damaged");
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
    if (!takeLock(*lock, m_disk)) {
        // A lock that cannot be made says little (a full disk makes it fail as well): the
        // disk, tried, tells why.
        const QString why = SafeSave::whyNotWritable(folder, m_disk);
        fail(!why.isEmpty() ? tr("%1: %2").arg(QDir::toNativeSeparators(file), why)
             : lock->error() == QLockFile::PermissionError
                 ? tr("the folder %1 cannot be written").arg(QDir::toNativeSeparators(folder))
                 : tr("%1 cannot be locked").arg(QDir::toNativeSeparators(file)));
        return false;
    }
    if (m_header.isEmpty()) {
        m_header = header(m_for, m_release, m_base.size(), sha256(m_base));
        m_base.clear();
    }
    // A journal of this name is one an earlier process of this id left: it was for other bytes.
    QFile::remove(file);
    QString error;
    m_fd = SafeSave::openToAppend(file, &error);
    if (m_fd < 0 || !SafeSave::append(m_fd, m_header, &error, m_disk)) {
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
    if (m_broken || (m_header.isEmpty() && m_base.isEmpty()))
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
    if (!SafeSave::append(m_fd, record, &error, m_disk)) {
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
    QString error;
    if (m_fd >= 0 && !SafeSave::syncData(m_fd, &error, m_disk))
        fail(tr("%1: %2").arg(QDir::toNativeSeparators(m_file), error));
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

Document::History Journal::Found::history(const QByteArray* base) const
{
    Document::History history;
    for (const Document::Step& step : steps)
        history.replay(step);
    if (later.isEmpty())
        return history;
    const QByteArray* known = base && isBase(*base) ? base : nullptr;
    Recovered image(known, baseLength);
    for (int i = 0; i < history.applied; ++i)
        image.take(history.steps.at(i).second, true);
    // After damage the history lacks a step or more: an undo or redo written short names a
    // step by its place in a history that is no longer this one, and a keystroke merged into
    // the top step may have been merged into the lost one. Short ones stay in the kept copy;
    // a merge is taken as a step of its own.
    for (const QByteArray& body : later) {
        if (body.startsWith('u') || body.startsWith('r'))
            continue;
        std::optional<Document::Step> step = decode(body, history);
        if (!step)
            continue;
        if (step->kind == Document::Step::Kind::Merge) {
            if (step->edit.isEmpty())
                continue;
            step->kind = Document::Step::Kind::Push;
        }
        takeIfItAgrees(*step, &history, &image);
    }
    return history;
}

QString Journal::Found::name() const
{
    return path.isEmpty() ? tr("the %1 example").arg(releaseName(release)) : QFileInfo(path).fileName();
}

namespace {

// Every whole record after a journal's header, at `at`, into `found`. A record the end of
// the file cuts short is where the crash came; anything else that cannot be read (or is
// followed by records that can) is damage: the records that read whole after it are kept
// for the history to take where they agree. Returns how many steps stay applied.
int readRecords(const QByteArray& bytes, qsizetype at, Journal::Found* found)
{
    Document::History history;
    while (at < bytes.size()) {
        QByteArray body;
        qsizetype next = -1;
        const RecordRead read = recordAt(bytes, at, &body, &next);
        if (read == RecordRead::Whole && found->damaged) {
            found->later.append(body);
            at = next;
            continue;
        }
        if (read == RecordRead::Whole) {
            if (const std::optional<Document::Step> step = decode(body, history)) {
                history.replay(*step);
                found->steps.append(*step);
                at = next;
                continue;
            }
        }
        const qsizetype resume = nextRecord(bytes, at, next);
        if (resume < 0 && read == RecordRead::CutShort && !found->damaged)
            break;
        found->damaged = true;
        found->unreadable += (resume < 0 ? bytes.size() : resume) - at;
        if (resume < 0)
            break;
        at = resume;
    }
    return history.applied;
}

} // namespace

std::optional<Journal::Found> Journal::read(const QString& journal, bool* empty, const QString* onlyFor)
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
    quint32 sum = 0;
    const bool start = reader.bytes(kMagic.size(), &magic) && reader.get(&version) && reader.get(&release);
    const bool named = start && reader.text(&found.path);
    const bool whole = named && reader.get(&baseLength) && reader.bytes(32, &found.baseHash) && (version < 2 || reader.get(&sum));
    // A header the crash cut short before any record (the file ends before its path is
    // known, or right after it): nothing was journaled. A header that cannot be read with
    // bytes after it is damage.
    const bool cutShort = !whole && kMagic.startsWith(bytes.left(kMagic.size()))
                          && (!start || (named && (found.path.isEmpty() || found.path.startsWith(QLatin1Char('/'))))
                              || bytes.size() < kMagic.size() + 2 + 4);
    if (cutShort) {
        if (empty)
            *empty = true;
        return std::nullopt;
    }
    if (!whole || magic != kMagic || version < 1 || version > kVersion || release > 1 || baseLength == 0
        || baseLength > quint64(GameImage::MaximumSize)
        || (version >= 2 && checksum(bytes.constData(), reader.at() - 4) != sum))
        return std::nullopt;
    found.release = release == 0 ? Release::Psx : Release::Snes;
    found.baseLength = qint64(baseLength);
    // Another file's journal, left by a crash, is not decoded each time a file is opened.
    if (onlyFor && found.path != *onlyFor)
        return found;
    const int applied = readRecords(bytes, reader.at(), &found);
    // Nothing to recover: no change, or changes that came back to the bytes it began with.
    if (applied == 0 && !found.damaged) {
        if (empty)
            *empty = true;
        return std::nullopt;
    }
    return found;
}

namespace {

// What still reads of a damaged header: the path of the file the journal was for.
QString pathInDamagedHeader(const QByteArray& bytes)
{
    Reader reader(bytes.constData(), bytes.size());
    QByteArray skipped;
    quint32 length = 0;
    QByteArray utf8;
    if (!reader.bytes(kMagic.size() + 2, &skipped) || !reader.get(&length) || length > 4096 || !reader.bytes(length, &utf8))
        return QString();
    const QString path = QString::fromUtf8(utf8);
    const bool readable = !path.contains(QChar::ReplacementCharacter) && path.startsWith(QLatin1Char('/'))
                          && std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20; });
    return readable ? path : QString();
}

// A name beside `journal` for its copy that nothing stands at yet, unless the copy there
// already holds `bytes` (kept at an earlier start).
QString keptName(const QString& journal, const QByteArray& bytes, bool* already)
{
    *already = false;
    QString name = Journal::damagedPath(journal);
    for (int n = 2; SafeSave::kindOf(name) != SafeSave::Kind::Missing; ++n) {
        QFile kept(name);
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) {
            *already = true;
            return name;
        }
        name = Journal::damagedPath(journal) + QStringLiteral("-%1").arg(n);
    }
    return name;
}

} // namespace

QVector<Journal::Found> Journal::left(const std::optional<QString>& path, QVector<Unreadable>* unreadable)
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
        std::optional<Found> found = read(journal, &empty, path ? &wanted : nullptr);
        if (!found && empty) {
            QFile::remove(journal); // nothing in it to recover
            continue;
        }
        const auto bytesOf = [&journal] {
            QFile file(journal);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        if (!found) {
            const QByteArray bytes = bytesOf();
            // Its header is damaged: nothing in it can be recovered, and it is said once, set
            // aside whole where the file it was for can be told (or at start, where it cannot).
            const QString forPath = pathInDamagedHeader(bytes);
            if (path && (forPath.isEmpty() || forPath != wanted))
                continue;
            bool already = false;
            const QString aside = keptName(journal, bytes, &already);
            if ((already ? QFile::remove(journal) : QFile::rename(journal, aside)) && unreadable)
                unreadable->append(Unreadable{journal, forPath, aside});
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
        // Kept whole before anything is taken from it, cut from it or removed.
        if (found->damaged) {
            const QByteArray bytes = bytesOf();
            bool already = false;
            const QString copy = keptName(journal, bytes, &already);
            if (already || SafeSave::writeNew(copy, bytes, &found->keptError, journal))
                found->kept = copy;
        }
        journals.append(*found);
    }
    return journals;
}
