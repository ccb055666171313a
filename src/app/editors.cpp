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

// A row of an editor whose window is `Window`, built from a layout per release.
template <typename Window, const auto& Psx, const auto& Snes>
EditorRow editor(const char* action, const char* caption, QVector<const CatalogueTable& (*)(Release)> tables)
{
    const auto factory = [](Release release) -> EditorFactory {
        const auto& layout = release == Release::Psx ? Psx : Snes;
        return [&layout](Document& document, QWidget* parent) { return new Window(layout, document, parent); };
    };
    return EditorRow{action, caption, {Psx.windowName, Snes.windowName}, std::move(tables), factory};
}

} // namespace

const QVector<EditorRow>& editorRows()
{
    static const QVector<EditorRow> rows = {
        editor<StatsWindow, StatsPsx, StatsSnes>("mnuStats", "Character Stats",
                                                 {&classStatsTable, &characterStatsTable}),
        editor<EnemyFormationsWindow, EnemyFormationsPsx, EnemyFormationsSnes>("mnuToolsEFormations",
                                                                               "Enemy Formations",
                                                                               {&enemyFormationsTable}),
        editor<NeutralsWindow, NeutralsPsx, NeutralsSnes>("mnuNeutrals", "Neutral Encounters", {&neutralsTable}),
        editor<PromotionsWindow, PromotionsPsx, PromotionsSnes>("mnuPromotions", "Promotions", {&promotionsTable}),
        editor<RecruitWindow, RecruitPsx, RecruitSnes>("mnuRecruit", "Recruitment Lists", {&recruitmentTable}),
        editor<ShopsWindow, ShopsPsx, ShopsSnes>("mnuToolsShops", "Shops", {&shopsTable}),
        editor<AllyFormationsWindow, AllyFormationsPsx, AllyFormationsSnes>("mnuStartingFormations",
                                                                            "Starting Unit Formations",
                                                                            {&startingUnitsTable}),
    };
    return rows;
}

EditorFactories allEditors()
{
    EditorFactories factories;
    for (const EditorRow& row : editorRows())
        for (const Release release : AllReleases)
            if (row.hasWindow())
                factories.insert(QString::fromLatin1(row.window(release)), row.factory(release));
    return factories;
}

const EditorRow* editorOf(const CatalogueTable& table)
{
    for (const EditorRow& row : editorRows())
        for (const auto shows : row.tables)
            if (&shows(table.release()) == &table)
                return row.hasWindow() ? &row : nullptr;
    return nullptr;
}

void installEditors()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const EditorRow& row : editorRows())
        for (const auto table : row.tables)
            registerTable(table);
}
