#pragma once

#include "core/gameimage.h"

#include <QObject>
#include <QUndoStack>

#include <functional>

// The opened image with its history: every user action becomes one Edit, applied
// through here as one step that Edit > Undo takes back. Replacing the whole image (an
// open) clears the history.
class Document : public QObject
{
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);

    GameImage& image() { return m_image; }
    const GameImage& image() const { return m_image; }
    QUndoStack& history() { return m_history; }

    // Applies `edit` as one step named `text` ("Class of Unit 2, Tundra"). Refused, nothing
    // written, when a byte lies outside the image. An edit that changes nothing makes no
    // step.
    bool commit(const Edit& edit, const QString& text);
    // The same for a keystroke in a number box: the keystrokes of one box make one step,
    // until typing ends (the box loses focus, another field is edited, an undo).
    bool type(const Edit& edit, const QString& text, const QString& box);
    void endTyping();

    void undo();
    void redo();

    // Bytes that follow from the others (an SNES image's checksum): given the image and an
    // edit about to be made, adds to `more` the runs that keep them true, so the edit and
    // what follows from it are one step. None by default.
    using Derived = std::function<void(const QByteArray& image, const Edit& edit, Edit::Builder& more)>;
    void setDerived(Derived derived) { m_derived = std::move(derived); }

private:
    bool push(const Edit& edit, const QString& text, const QString& typingKey);

    GameImage m_image;
    QUndoStack m_history;
    int m_typingSession = 0;
    Derived m_derived;
};
