#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QWidget;

// The secondary windows, each open at most once. Showing an open window raises it;
// a closed one is created afresh; closing destroys it.
class WindowRegistry : public QObject
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    enum class Kind { Editor, Other };

    explicit WindowRegistry(QObject* parent = nullptr);

    QWidget* show(const QString& name, const Factory& create, Kind kind);
    // The open window named `name`, or nullptr.
    QWidget* find(const QString& name) const;
    // Closes every window of the kind (all, when no kind is given), the most recently
    // opened first. False when a window refused to close.
    bool closeAll();
    bool closeEditors();

    // Where a window's size and place are kept, in a store of their own beside the settings.
    static QString geometryKey(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> window;
        Kind kind;
    };
    bool isOpen(const Entry& entry) const;
    bool close(bool editorsOnly);

    QVector<Entry> m_entries; // in opening order
};
