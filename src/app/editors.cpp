#include "app/editors.h"

#include "formations/allyformationswindow.h"
#include "formations/enemyformationswindow.h"
#include "neutrals/neutralswindow.h"
#include "promotions/promotionswindow.h"
#include "recruitment/recruitwindow.h"
#include "shops/shopswindow.h"
#include "stats/statswindow.h"

namespace {

template <typename Window, typename Layout>
void add(EditorFactories& factories, const Layout& layout)
{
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
    add<PromotionsWindow>(factories, PromotionsPsx);
    add<PromotionsWindow>(factories, PromotionsSnes);
    add<RecruitWindow>(factories, RecruitPsx);
    add<RecruitWindow>(factories, RecruitSnes);
    add<ShopsWindow>(factories, ShopsPsx);
    add<ShopsWindow>(factories, ShopsSnes);
    add<StatsWindow>(factories, StatsPsx);
    add<StatsWindow>(factories, StatsSnes);
    return factories;
}
