#include "core/document.h"

#include <QUndoCommand>

namespace {

// One step of the history: an edit, applied forwards on redo and backwards on undo.
class EditCommand : public QUndoCommand
{
public:
    static constexpr int TypingId = 1;

    EditCommand(GameImage& image, const Edit& edit, const QString& text, const QString& typingKey)
        : QUndoCommand(text), m_image(image), m_edit(edit), m_typingKey(typingKey)
    {
    }

    void redo() override { m_image.apply(m_edit, true); }
    void undo() override { m_image.apply(m_edit, false); }
    int id() const override { return m_typingKey.isEmpty() ? -1 : TypingId; }

    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const EditCommand*>(other);
        if (next->m_typingKey != m_typingKey)
            return false;
        // Keep what the bytes were before the first keystroke and what they are after the last.
        Edit::Builder builder;
        for (const Edit& edit : {m_edit, next->m_edit})
            for (const Edit::Run& run : edit.runs())
                builder.set(run.offset, run.before, run.after);
        m_edit = builder.build();
        // Typed back to where it started: the step goes away.
        setObsolete(m_edit.isEmpty());
        return true;
    }

private:
    GameImage& m_image;
    Edit m_edit;
    QString m_typingKey;
};

} // namespace

Document::Document(QObject* parent) : QObject(parent)
{
    connect(&m_image, &GameImage::replaced, this, [this] {
        endTyping();
        m_history.clear();
    });
}

void Document::open(const QByteArray& bytes, Release release)
{
    m_release = release;
    m_header = release == Release::Snes ? SnesHeader::find(bytes) : std::nullopt;
    m_image.reset(bytes);
}

bool Document::commit(const Edit& edit, const QString& text, Checksum checksum)
{
    endTyping();
    return push(edit, text, QString(), checksum);
}

bool Document::type(const Edit& edit, const QString& text, const QString& box)
{
    return push(edit, text, box + QLatin1Char('#') + QString::number(m_typingSession), Checksum::Follows);
}

bool Document::push(const Edit& edit, const QString& text, const QString& typingKey, Checksum checksum)
{
    for (const Edit::Run& run : edit.runs())
        if (!m_image.contains(run.offset, run.after.size()))
            return false;
    if (edit.isEmpty())
        return true;
    if (m_header && checksum == Checksum::Follows) {
        // The edit and the checksum that follows from it are one step.
        Edit::Builder whole;
        for (const Edit::Run& run : edit.runs())
            whole.set(run.offset, run.before, run.after);
        SnesHeader::keepValid(m_image.bytes(), *m_header, edit, whole);
        m_history.push(new EditCommand(m_image, whole.build(), text, typingKey));
        return true;
    }
    m_history.push(new EditCommand(m_image, edit, text, typingKey));
    return true;
}

void Document::endTyping()
{
    ++m_typingSession;
}

void Document::undo()
{
    endTyping();
    m_history.undo();
}

void Document::redo()
{
    endTyping();
    m_history.redo();
}
