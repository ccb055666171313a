/*
 * Holds the one list of editor rows and derives from it the window factories, the lookups by
 * window name or by table, and the tables registered in the catalogue. The `editor` template ties
 * a window class to its two per-release layouts, making a row whose factory picks the layout by
 * release and builds the window, captioned from the row found under that layout's window name.
 * `editorRows` builds the list once, on its first call. The other functions walk it in Tools menu
 * order. `installEditors` guards itself, so a second call registers nothing again.
 */
#include "app/editors.h"

#include "core/catalogue.h"

#include <QCoreApplication>
#include "formations/allyformationswindow.h"
#include "formations/enemyformationswindow.h"
#include "neutrals/neutralswindow.h"
#include "promotions/promotionswindow.h"
#include "recruitment/recruitwindow.h"
#include "shops/shopswindow.h"
#include "stats/statswindow.h"

namespace {

// A row of an editor whose window is `Window`, built from a layout per release (which names
// its window in each).
template <typename Window, const auto& Psx, const auto& Snes>
EditorRow editor(const char* action, const char* caption, std::array<const char*, 2> captions,
                 QVector<const CatalogueTable& (*)(Release)> tables)
{
    // The lambda captures nothing, so it converts to the row's plain `EditorFactory (*)(Release)`
    // pointer. It still reaches `Psx` and `Snes` because they are template arguments, not
    // captures.
    const auto factory = [](Release release) -> EditorFactory {
        const auto& layout = release == Release::Psx ? Psx : Snes;
        // Capturing `layout` by reference holds because a `const auto&` template argument must
        // name an object with static storage, so it outlives the returned factory.
        return [&layout, release](Document& document, QWidget* parent) {
            // The row is looked up when the window is built, not when the row is made, so a row
            // never needs the list before `editorRows()` has finished. A window name that matches
            // no row gives an empty caption.
            const EditorRow* row = editorOf(layout.windowName);
            return new Window(layout, document, row ? row->windowCaption(release) : QString(), parent);
        };
    };
    // Both objectNames come from the layouts the factory uses, so the names in the registry and
    // the window that is built always come from the same layout.
    return EditorRow{action, caption, {Psx.windowName, Snes.windowName}, captions, std::move(tables), factory};
}

} // namespace

QString EditorRow::windowCaption(Release release) const
{
    // `captions` holds the untranslated strings that `QT_TRANSLATE_NOOP` marked in the "Editors"
    // context. They are translated here, at display time, in the same context. Index 0 is the PSX
    // caption and index 1 serves any other release.
    return QCoreApplication::translate("Editors", captions[release == Release::Psx ? 0 : 1]);
}

QString EditorRow::commandText() const
{
    // Same as `windowCaption`: `caption` holds the source string, marked for translation in the
    // "Editors" context.
    return QCoreApplication::translate("Editors", caption);
}

// Every editor: its Tools command (objectName and text), its window's objectName and title
// in each release (as the game's own tables call for them), the tables it edits, its window.
const QVector<EditorRow>& editorRows()
{
    // This is a function-local static, built on the first call. The pointers returned by
    // `editorOf` point into it and stay valid for the rest of the program. The Shops row shows why
    // captions are per release: "Shop Editor" on PSX and "Shops" on SNES.
    static const QVector<EditorRow> rows = {
        editor<StatsWindow, StatsPsx, StatsSnes>("mnuStats", QT_TRANSLATE_NOOP("Editors", "Character Stats"),
                                                 {QT_TRANSLATE_NOOP("Editors", "Character Stats"), QT_TRANSLATE_NOOP("Editors", "Character Stats")},
                                                 {&classStatsTable, &characterStatsTable}),
        editor<EnemyFormationsWindow, EnemyFormationsPsx, EnemyFormationsSnes>(
            "mnuToolsEFormations", QT_TRANSLATE_NOOP("Editors", "Enemy Formations"),
            {QT_TRANSLATE_NOOP("Editors", "Enemy Formations"), QT_TRANSLATE_NOOP("Editors", "Enemy Formations")}, {&enemyFormationsTable}),
        editor<NeutralsWindow, NeutralsPsx, NeutralsSnes>("mnuNeutrals", QT_TRANSLATE_NOOP("Editors", "Neutral Encounters"),
                                                          {QT_TRANSLATE_NOOP("Editors", "Neutral Encounters"), QT_TRANSLATE_NOOP("Editors", "Neutral Encounters")},
                                                          {&neutralsTable}),
        editor<PromotionsWindow, PromotionsPsx, PromotionsSnes>("mnuPromotions", QT_TRANSLATE_NOOP("Editors", "Promotions"),
                                                                {QT_TRANSLATE_NOOP("Editors", "Promotions"), QT_TRANSLATE_NOOP("Editors", "Promotions")},
                                                                {&promotionsTable}),
        editor<RecruitWindow, RecruitPsx, RecruitSnes>("mnuRecruit", QT_TRANSLATE_NOOP("Editors", "Recruitment Lists"),
                                                       {QT_TRANSLATE_NOOP("Editors", "Recruitment"), QT_TRANSLATE_NOOP("Editors", "Recruitment")},
                                                       {&recruitmentTable}),
        editor<ShopsWindow, ShopsPsx, ShopsSnes>("mnuToolsShops", QT_TRANSLATE_NOOP("Editors", "Shops"),
                                                 {QT_TRANSLATE_NOOP("Editors", "Shop Editor"), QT_TRANSLATE_NOOP("Editors", "Shops")}, {&shopsTable}),
        editor<AllyFormationsWindow, AllyFormationsPsx, AllyFormationsSnes>(
            "mnuStartingFormations", QT_TRANSLATE_NOOP("Editors", "Starting Unit Formations"),
            {QT_TRANSLATE_NOOP("Editors", "Ally Formations"), QT_TRANSLATE_NOOP("Editors", "Ally Formations")}, {&startingUnitsTable}),
    };
    return rows;
}

const EditorRow* editorOf(const char* window)
{
    // Returns the first row that has a window under this name in any release. Rows without an
    // action or a factory are skipped.
    for (const EditorRow& row : editorRows())
        for (const Release release : AllReleases)
            if (row.hasWindow() && qstrcmp(row.window(release), window) == 0)
                return &row;
    return nullptr;
}

EditorFactories allEditors()
{
    EditorFactories factories;
    // Each row with a window adds one entry per release, keyed by that release's objectName. Where
    // two releases share a name, the later insert replaces the earlier factory under that key.
    for (const EditorRow& row : editorRows())
        for (const Release release : AllReleases)
            if (row.hasWindow())
                factories.insert(QString::fromLatin1(row.window(release)), row.factory(release));
    return factories;
}

const EditorRow* editorOf(const CatalogueTable& table)
{
    // Tables are matched by address. Each accessor is called with the table's own release, and
    // only the accessor that returns this very object matches. A matching row without a window
    // returns nullptr at once, without searching further.
    for (const EditorRow& row : editorRows())
        for (const auto shows : row.tables)
            if (&shows(table.release()) == &table)
                return row.hasWindow() ? &row : nullptr;
    return nullptr;
}

void installEditors()
{
    // The flag is set before anything is registered, so a repeated call returns at once and no
    // table is registered twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Tables are registered in row order, so the catalogue follows the Tools menu. What is passed
    // is each table's accessor, once, not one table per release.
    for (const EditorRow& row : editorRows())
        for (const auto table : row.tables)
            registerTable(table);
}
