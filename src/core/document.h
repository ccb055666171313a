#pragma once

#include "core/gameimage.h"
#include "core/release.h"
#include "core/snesheader.h"
#include "core/translations.h"

#include <QObject>
#include <QUndoStack>

#include <optional>

// The opened image with its history: every user action becomes one Edit, applied
// through here as one step that Edit > Undo takes back. Replacing the whole image (an
// open) clears the history.
class Document : public QObject
{
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);

    // Replaces the whole image with `bytes`, a file of `release`, as an open does: the
    // history starts anew. An SNES image with a valid internal header keeps it valid: its
    // checksum follows every step, in the same step.
    void open(const QByteArray& bytes, Release release);
    // The same for a mod over a clean file: `bytes` are the file with the mod applied, and
    // `clean` what changes are told from (GameImage::reset).
    void open(const QByteArray& bytes, const QByteArray& clean, Release release);
    Release release() const { return m_release; }

    GameImage& image() { return m_image; }
    const GameImage& image() const { return m_image; }
    QUndoStack& history() { return m_history; }

    // Whether the SNES checksum follows an edit, or the edit's bytes stand exactly as they
    // are (a BPS patch's result, checked against the CRC32 of its target).
    enum class Checksum { Follows, AsWritten };

    // Applies `edit` as one step named `name` ("Class of Unit 2, Tundra"): the history shows
    // it as windows show names, the journal keeps its id. Refused, nothing written, when a
    // byte lies outside the image. An edit that changes nothing makes no step.
    bool commit(const Edit& edit, const Text& name, Checksum checksum = Checksum::Follows);
    // The same for a keystroke in a number box: the keystrokes of one box make one step,
    // until typing ends (the box loses focus, another field is edited, an undo).
    bool type(const Edit& edit, const Text& name, const QString& box);
    void endTyping();

    void undo();
    void redo();

    // A change of the history as it happened, told as it happens: a new step; the top step
    // merged with the next keystroke (its whole edit now, empty when typed back to where it
    // started); a step undone; a step redone. With the step's text (its name's id, the same
    // in every language) and edit, each tells all there is to know, so the changes can be
    // replayed without the steps before them.
    struct Step
    {
        enum class Kind : char { Push = 'P', Merge = 'M', Undo = 'U', Redo = 'R' };
        Kind kind;
        QString text;
        Edit edit;
    };
    // A history replayed from such changes: its steps, and how many of them stand applied
    // (the rest can be redone).
    struct History
    {
        QVector<std::pair<QString, Edit>> steps;
        int applied = 0;
        // Adds a change. An undo or redo of a step this history lacks (one made before the
        // changes began) becomes a step of its own.
        void replay(const Step& step);
    };
    // Rebuilds `history` over the image as it is: its steps applied in order, then the ones
    // after `applied` undone again.
    void restore(const History& history);

signals:
    void stepped(const Document::Step& step);

private:
    bool push(const Edit& edit, const Text& name, const QString& typingKey, Checksum checksum);
    const Edit& editOf(int step) const;
    const QString& idOf(int step) const;

    GameImage m_image;
    QUndoStack m_history;
    int m_typingSession = 0;
    Release m_release = Release::Psx;
    std::optional<SnesHeader::Header> m_header;
};
