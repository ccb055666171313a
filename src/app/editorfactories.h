#pragma once

#include <QHash>
#include <QString>

#include <functional>

class GameImage;
class QWidget;

// Builds an editor window over the image; the window's objectName is its key.
using EditorFactory = std::function<QWidget*(GameImage& image, QWidget* parent)>;
using EditorFactories = QHash<QString, EditorFactory>;
