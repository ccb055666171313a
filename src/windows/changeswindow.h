#pragma once

#include "core/release.h"

#include <QWidget>

class CatalogueTable;
class ChangesModel;
class Document;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

// frmChanges: what differs between the image and its reference (the file as opened, or
// another file chosen with Compare With), field by field; Revert sets chosen fields back.
class ChangesWindow : public QWidget
{
    Q_OBJECT
public:
    // The window's objectName, which the menus open it by.
    static constexpr char kName[] = "frmChanges";
    ChangesWindow(Document& document, Release release, QWidget* parent = nullptr);

    ChangesModel* model() const { return m_model; }
    // The file Compare With offers first (the one this file was last compared with), and
    // the folder it starts in.
    void offer(const QString& reference, const QString& folder);

signals:
    // The user asked to see a field in its editor.
    void openRequested(const CatalogueTable& table, int record, const QString& field);
    // The user chose a file to compare with.
    void referenceChosen(const QString& path);

private:
    void makeList();
    void compareWith();
    void revertSelected();
    void revertAll();
    void open(const QModelIndex& index);
    void updateReference();
    void updateButtons();

    Document& m_document;
    ChangesModel* m_model;
    QTreeView* m_list;
    QLabel* m_reference;
    QPushButton* m_opened;
    QPushButton* m_revert;
    QPushButton* m_revertAll;
    QString m_offered;
    QString m_folder;
};
