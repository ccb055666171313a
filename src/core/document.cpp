#include "core/document.h"

#include <QCoreApplication>
#include <QUndoCommand>

namespace {

// One step of the history: an edit, applied forwards on redo and backwards on undo.
class EditCommand : public QUndoCommand
{
public:
    static constexpr int TypingId = 1;

    EditCommand(GameImage& image, const Edit& edit, const Text& name, const QString& typingKey)
        : QUndoCommand(name.shown), m_image(image), m_edit(edit), m_id(name.id), m_typingKey(typingKey)
    {
    }

    const Edit& edit() const { return m_edit; }
    // The step's name as the journal keeps it.
    const QString& nameId() const { return m_id; }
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
    QString m_id;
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

void Document::open(const QByteArray& bytes, const QByteArray& clean, Release release)
{
    m_release = release;
    m_header = release == Release::Snes ? SnesHeader::find(bytes) : std::nullopt;
    m_image.reset(bytes, clean);
}

bool Document::commit(const Edit& edit, const Text& name, Checksum checksum)
{
    endTyping();
    return push(edit, name, QString(), checksum);
}

bool Document::type(const Edit& edit, const Text& name, const QString& box)
{
    return push(edit, name, box + QLatin1Char('#') + QString::number(m_typingSession), Checksum::Follows);
}

bool Document::push(const Edit& edit, const Text& name, const QString& typingKey, Checksum checksum)
{
    for (const Edit::Run& run : edit.runs())
        if (!m_image.contains(run.offset, run.after.size()))
            return false;
    if (edit.isEmpty())
        return true;
    const int index = m_history.index();
    if (m_header && checksum == Checksum::Follows) {
        // The edit and the checksum that follows from it are one step.
        Edit::Builder whole;
        for (const Edit::Run& run : edit.runs())
            whole.set(run.offset, run.before, run.after);
        SnesHeader::keepValid(m_image.bytes(), *m_header, edit, whole);
        m_history.push(new EditCommand(m_image, whole.build(), name, typingKey));
    } else {
        m_history.push(new EditCommand(m_image, edit, name, typingKey));
    }
    // A new step, or the keystroke merged into the top one (which goes when typed back).
    if (m_history.index() == index + 1 && m_history.count() == index + 1)
        emit stepped(Step{Step::Kind::Push, idOf(index), editOf(index)});
    else if (m_history.index() == index)
        emit stepped(Step{Step::Kind::Merge, idOf(index - 1), editOf(index - 1)});
    else if (m_history.index() == index - 1)
        emit stepped(Step{Step::Kind::Merge, name.id, Edit()});
    return true;
}

const Edit& Document::editOf(int step) const
{
    return static_cast<const EditCommand*>(m_history.command(step))->edit();
}

const QString& Document::idOf(int step) const
{
    return static_cast<const EditCommand*>(m_history.command(step))->nameId();
}

void Document::endTyping()
{
    ++m_typingSession;
}

void Document::undo()
{
    endTyping();
    if (!m_history.canUndo())
        return;
    m_history.undo();
    const int step = m_history.index();
    emit stepped(Step{Step::Kind::Undo, idOf(step), editOf(step)});
}

void Document::redo()
{
    endTyping();
    if (!m_history.canRedo())
        return;
    const int step = m_history.index();
    m_history.redo();
    emit stepped(Step{Step::Kind::Redo, idOf(step), editOf(step)});
}

void Document::History::replay(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Push:
        steps.resize(applied);
        steps.append({step.text, step.edit});
        ++applied;
        break;
    case Step::Kind::Merge:
        steps.resize(applied);
        if (applied == 0) { // merged into a step made before the changes began
            if (!step.edit.isEmpty())
                replay(Step{Step::Kind::Push, step.text, step.edit});
        } else if (step.edit.isEmpty()) {
            steps.removeLast();
            --applied;
        } else {
            steps.last() = {step.text, step.edit};
        }
        break;
    case Step::Kind::Undo:
        if (applied > 0 && steps.at(applied - 1).second == step.edit)
            --applied;
        else
            replay(Step{Step::Kind::Push, Translations::english("Document", QT_TRANSLATE_NOOP("Document", "Undo %1")).arg(step.text),
                        step.edit.reversed()});
        break;
    case Step::Kind::Redo:
        if (applied < steps.size() && steps.at(applied).second == step.edit)
            ++applied;
        else
            replay(Step{Step::Kind::Push, step.text, step.edit});
        break;
    }
}

void Document::restore(const History& history)
{
    endTyping();
    for (const auto& [text, edit] : history.steps)
        m_history.push(new EditCommand(m_image, edit, text, QString()));
    for (int i = history.applied; i < history.steps.size(); ++i)
        m_history.undo();
}
