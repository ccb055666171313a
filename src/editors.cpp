/*
 * Builds the program's editor factories, keyed by each layout's window name. Each of the three
 * window types is registered twice, once with its PlayStation layout and once with its SNES
 * layout, and each factory makes that window over a given image and parent.
 */
#include "editors.h"

#include "formations/allyformationswindow.h"
#include "formations/enemyformationswindow.h"
#include "neutrals/neutralswindow.h"

namespace {

template <typename Window, typename Layout>
void add(EditorFactories& factories, const Layout& layout)
{
    // The lambda keeps a reference to `layout`, so the layout must outlive the factories; the
    // layouts passed here are named objects.
    factories.insert(QString::fromLatin1(layout.windowName),
                     [&layout](GameImage& image, QWidget* parent) { return new Window(layout, image, parent); });
}

} // namespace

EditorFactories allEditors()
{
    EditorFactories factories;
    add<NeutralsWindow>(factories, NeutralsPsx);
    add<NeutralsWindow>(factories, NeutralsSnes);
    add<EnemyFormationsWindow>(factories, EnemyFormationsPsx);
    add<EnemyFormationsWindow>(factories, EnemyFormationsSnes);
    add<AllyFormationsWindow>(factories, AllyFormationsPsx);
    add<AllyFormationsWindow>(factories, AllyFormationsSnes);
    return factories;
}
