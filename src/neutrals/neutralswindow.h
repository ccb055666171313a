#pragma once

#include "neutrals/neutralstable.h"
#include "ui/editorwindow.h"

// frmNeutrals / frmNeutralsSNES: the three neutral encounter slots of one stage.
class NeutralsWindow : public EditorWindow
{
    Q_OBJECT
public:
    NeutralsWindow(const NeutralsLayout& layout, Document& document, const QString& caption, QWidget* parent = nullptr);
};
