#include "app/editors.h"

#include "core/catalogue.h"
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
                     [&layout](Document& document, QWidget* parent) { return new Window(layout, document, parent); });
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

const QVector<const CatalogueTable*>& catalogue(Release release)
{
    static const auto tables = [](Release r) {
        return QVector<const CatalogueTable*>{&shopsTable(r),       &enemyFormationsTable(r), &startingUnitsTable(r),
                                              &neutralsTable(r),    &promotionsTable(r),      &recruitmentTable(r),
                                              &classStatsTable(r),  &characterStatsTable(r)};
    };
    static const QVector<const CatalogueTable*> psx = tables(Release::Psx);
    static const QVector<const CatalogueTable*> snes = tables(Release::Snes);
    return release == Release::Psx ? psx : snes;
}
