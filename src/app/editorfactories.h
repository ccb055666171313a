#pragma once

#include <QHash>
#include <QString>

#include <functional>

class Document;
class EditorWindow;
class QWidget;

// Builds an editor window over the document; the window's objectName is its key.
using EditorFactory = std::function<EditorWindow*(Document& document, QWidget* parent)>;
using EditorFactories = QHash<QString, EditorFactory>;
