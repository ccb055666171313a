#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

// Every message box of the program: title "Quarvel", OK unless a question.
namespace Messages {

inline const QString AppTitle = QStringLiteral("Quarvel");

// A plain notice: OK button only, no icon ("File has been saved.").
void inform(QWidget* parent, const QString& text);
// Something could not be done: OK button only, a warning icon. `everything`, when given,
// is the whole list the details begin, behind Show Details.
void warn(QWidget* parent, const QString& text, const QString& details = QString(),
          const QString& everything = QString());
// A record whose bytes lie partly or wholly beyond the end of the image.
void beyondImage(QWidget* parent, const QString& what, qint64 first, qint64 last, qint64 size);
// Save, Discard or Cancel.
QMessageBox::StandardButton askToSave(QWidget* parent, const QString& text);
// A question with the given answers and Cancel: the index of the answer chosen, or -1 for
// Cancel (and Escape). The first answer is the default, or Cancel when `answerFirst` is
// false (a question whose answer would lose something).
int ask(QWidget* parent, const QString& text, const QString& details, const QStringList& answers,
        bool answerFirst = true);

// A question with a caption of its own and only the given answers: the index of the one
// chosen, `defaultAnswer` on Enter, `escapeAnswer` on Escape (-1: Escape does nothing).
// -1 when the box was closed otherwise.
int choose(QWidget* parent, const QString& title, const QString& text, const QString& details,
           const QStringList& answers, int defaultAnswer, int escapeAnswer = -1);

// A result that needs no answer, in the status bar of the main window `parent` belongs to:
// "Applied patch.bps: 14 bytes changed".
void status(QWidget* parent, const QString& text);

// What a notice or warning box shows.
struct Shown
{
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString details;
    QString everything; // behind Show Details
};

// Takes the notices and warnings shown over `window`, or over any window it owns, while it
// lives, instead of showing them: tests that provoke thousands of refusals give one to the
// window they try.
class Recorder
{
public:
    Recorder(QWidget* window, std::function<void(const Shown&)> record);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void record(const Shown& shown) const { m_record(shown); }

private:
    QPointer<QWidget> m_window;
    std::function<void(const Shown&)> m_record;
};

} // namespace Messages
