#include "stats/statswindow.h"

#include "core/classtables.h"
#include "core/gameimage.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "stats/statstables.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>


namespace {

// A group of bytes shown by name.
class NameCodec : public FieldCodec
{
public:
    explicit NameCodec(const NameTable& table) : m_table(table) {}
    int width() const override { return m_table.width(); }
    QAbstractItemModel* model() const override { return m_table.model(); }
    int rowFor(const QByteArray& bytes) const override { return m_table.rowForBytes(bytes); }
    void encode(int row, QByteArray& bytes) const override { bytes = m_table.bytesAt(row); }

private:
    const NameTable& m_table;
};

const FieldCodec& nameCodec(const NameTable& table)
{
    return sharedCodec<NameCodec>(table);
}

// One half of the attack-count byte: the front attacks in the high nibble, the back
// attacks in the low one. Choosing a count keeps the other half as it is in the image.
class NibbleCodec : public FieldCodec
{
public:
    explicit NibbleCodec(int shift) : m_shift(shift) {}
    int width() const override { return 1; }
    QAbstractItemModel* model() const override { return Numbers0To15().model(); }
    int rowFor(const QByteArray& bytes) const override { return (quint8(bytes.at(0)) >> m_shift) & 0x0F; }
    void encode(int row, QByteArray& bytes) const override
    {
        const int kept = quint8(bytes.at(0)) & ~(0x0F << m_shift) & 0xFF;
        bytes[0] = static_cast<char>(kept | (row << m_shift));
    }

private:
    int m_shift;
};

const NibbleCodec kFrontAttacks(4);
const NibbleCodec kBackAttacks(0);

Field byteField(const char* name, const LabelTable& table, qint64 base, qint64 stride = 1)
{
    return Field{name, &byteCodec(table), {Place{base, stride}}};
}

Field numberBox(const char* name, qint64 base)
{
    return Field{name, nullptr, {Place{base, 2}, Place{base + 1, 2}}};
}

} // namespace

const StatsLayout StatsSnes{
    "frmStatsSNES",
    0x1EA6E, 0x1EF8F, 0x1F0EF, 0x1F1D1, 0x1F2B3, 0x1F395, 0x1F412, 0x1F48F,
    0x1F08A, 0x1F16C, 0x1F24E, 0x1F330, 0x17DFD, 0x17EC7,
    0x1F6A0, 101,
    0x17D34, 0x17D99, 0x17F92, 0xE067, 0x1F63B,
    0x1F50C, 0x1F571, 0x1F5D6, 0x3DB4D, 0xE458, 0xE4BD,
    0xE2D9, 0xE357, 0x1F98A,
    {Place{0x1FA53, 2}, Place{0x1FA54, 2}, Place{0x1FA53 + 202, 2}, Place{0x1FA54 + 202, 2}},
    &SnesAnimationTable,
    0xE521, 0x8BECC,
};

const StatsLayout StatsPsx{
    "frmStats",
    0xE1FD2, 0xE2A56, 0xE2BBB, 0xE2CA3, 0xE2D8B, 0xE2E73, 0xE2EF3, 0xE2F73,
    0xE2B53, 0xE2C3B, 0xE2D23, 0xE2E0B, 0xE1E36, 0xE1F02,
    0xE3193, 104,
    0xE1D67, 0xE1DCF, 0xE1FCF, 0xE204F, 0xE312B,
    0xE2FF3, 0xE305B, 0xE30C3, 0xC710E, 0xE2257, 0xE22BF,
    0xE20CF, 0xE214F, 0xE348F,
    {Place{0xE35F0, 4}, Place{0xE35F0 + 404, 4}, Place{0xE35F0 + 808, 4}, Place{0xE35F0 + 1212, 4}},
    &PsxAnimationTable,
    0xC2DEA, 0xE1CE7,
};

QVector<StatsWindow::Row> StatsWindow::rows(const StatsLayout& l)
{
    const qint64 d = l.planeDistance;
    const LabelTable& bytes = Numbers0To255();
    return {
        {Row::Top, "Starting Class:", byteField("cboStartClass", ClassTable(), l.startClass), false, true},
        {Row::Top, "Gender/Naming:", byteField("cboGender", GenderTable(), l.gender), true, true},
        {Row::StartingStats, "Starting HP:", numberBox("txtStartHP", l.startHp), true, true},
        {Row::StartingStats, "Starting STR:", byteField("cboStartStr", bytes, l.startStr), true, true},
        {Row::StartingStats, "Starting AGI:", byteField("cboStartAgi", bytes, l.startAgi), true, true},
        {Row::StartingStats, "Starting INT:", byteField("cboStartInt", bytes, l.startInt), true, true},
        {Row::StartingStats, "Starting CHA:", byteField("cboStartCha", bytes, l.startCha), true, true},
        {Row::StartingStats, "Starting ALI:", byteField("cboStartAli", bytes, l.startAli), true, true},
        {Row::StartingStats, "Starting LUK:", byteField("cboStartLuk", bytes, l.startLuk), true, true},
        {Row::StatGrowths, "HP Growth:", byteField("cboHPGrowth", bytes, l.hpGrowth), true, false},
        {Row::StatGrowths, "STR Growth:", byteField("cboStrGrowth", bytes, l.strGrowth), true, false},
        {Row::StatGrowths, "AGI Growth:", byteField("cboAgiGrowth", bytes, l.agiGrowth), true, false},
        {Row::StatGrowths, "INT Growth:", byteField("cboIntGrowth", bytes, l.intGrowth), true, false},
        {Row::StatGrowths, "Base Cost:", numberBox("txtBaseCost", l.baseCost), true, false},
        {Row::StatGrowths, "Cost Growth:", numberBox("txtCostGrowth", l.costGrowth), true, false},
        {Row::Resistances, "Physical Resistance:", byteField("cboPhysRes", bytes, l.resistances), true, false},
        {Row::Resistances, "Fire Resistance:", byteField("cboFireRes", bytes, l.resistances + d), true, false},
        {Row::Resistances, "Ice Resistance:", byteField("cboIceRes", bytes, l.resistances + 2 * d), true, false},
        {Row::Resistances, "Lightning Resistance:", byteField("cboLightRes", bytes, l.resistances + 3 * d), true, false},
        {Row::Resistances, "Dark Resistance:", byteField("cboDarkRes", bytes, l.resistances + 4 * d), true, false},
        {Row::Resistances, "Holy Resistance:", byteField("cboHolyRes", bytes, l.resistances + 5 * d), true, false},
        {Row::Misc, "Move Type:", byteField("cboMoveType", MoveTypeTable(), l.moveType), true, false},
        {Row::Misc, "Weight:", byteField("cboWeight", bytes, l.weight), true, false},
        {Row::Misc, "Leader Flag:", byteField("cboLeader", LeaderTable(), l.leader), true, false},
        {Row::Misc, "Unit Icon:", byteField("cboIcon", UnitIconTable(), l.icon), true, false},
        {Row::Misc, "Compatibility:", byteField("cboCompat", bytes, l.compatibility), true, false},
        {Row::Battle, "# Of FRA:", Field{"cboNumFRA", &kFrontAttacks, {Place{l.attackCounts, 1}}}, true, false},
        {Row::Battle, "# Of BRA:", Field{"cboNumBRA", &kBackAttacks, {Place{l.attackCounts, 1}}}, true, false},
        {Row::Battle, "FRA (Battle):", byteField("cboFRABattle", BattleAttackTable(), l.fraBattle), true, false},
        {Row::Battle, "BRA (Battle):", byteField("cboBRABattle", BattleAttackTable(), l.braBattle), true, false},
        {Row::Battle, "FRA (Formation):",
         byteField("cboFRAFormation", FormationAttackTable(), l.formationAttacks, 2), true, false},
        {Row::Battle, "BRA (Formation):",
         byteField("cboBRAFormation", FormationAttackTable(), l.formationAttacks + 1, 2), true, false},
        {Row::Battle, "FRA Steps:", byteField("cboFRASteps", bytes, l.fraSteps), true, false},
        {Row::Battle, "BRA Steps:", byteField("cboBRASteps", bytes, l.braSteps), true, false},
        {Row::Battle, "Battle Avatar:",
         Field{"cboAvatar", &nameCodec(AvatarTable()), {Place{l.avatar1, 1}, Place{l.avatar2, 1}}}, true, false},
        {Row::Battle, "Avatar Size:",
         Field{"cboCanvas", &nameCodec(AvatarSizeTable()), {Place{l.avatarSize, 1}, Place{l.avatarSize + d, 1}}},
         true, false},
        {Row::Battle, "Animation:",
         Field{"cboAnim", &nameCodec(l.animations()),
               {l.animation[0], l.animation[1], l.animation[2], l.animation[3]}},
         true, false},
        {Row::Palette, "Palette 1:", byteField("cboPalette1", bytes, l.palettes, 2), true, true},
        {Row::Palette, "Palette 2:", byteField("cboPalette2", bytes, l.palettes + 1, 2), true, true},
    };
}

StatsWindow::StatsWindow(const StatsLayout& layout, GameImage& image, QWidget* parent)
    : QWidget(parent, Qt::Window), m_layout(layout), m_image(image), m_fields(new FieldBinder(image, this))
{
    setObjectName(QString::fromLatin1(layout.windowName));
    setWindowTitle(tr("Character Stats"));

    auto* top = new QHBoxLayout;
    m_code = createSelector("cboSelectChar", ClassTable().labels(), this);
    top->addWidget(m_code);
    top->addSpacing(12);

    const struct
    {
        const char* name;
        const char* caption;
    } frames[] = {{"", ""},
                  {"fraStartingStats", "Starting Stats"},
                  {"fraStatIncreases", "Stat Growths"},
                  {"fraResistances", "Resistances"},
                  {"fraMisc", "Miscellaneous"},
                  {"fraBattle", "Battle"},
                  {"fraPalette", "Palette"}};
    QVector<QFormLayout*> forms;
    m_frames.append(nullptr);
    forms.append(nullptr);
    for (int group = Row::StartingStats; group <= Row::Palette; ++group) {
        auto* frame = new QGroupBox(tr(frames[group].caption), this);
        frame->setObjectName(QString::fromLatin1(frames[group].name));
        auto* form = new QFormLayout(frame);
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        m_frames.append(frame);
        forms.append(form);
    }

    for (const Row& row : rows(layout)) {
        QWidget* parentWidget = row.group == Row::Top ? static_cast<QWidget*>(this) : m_frames[row.group];
        auto* caption = new QLabel(tr(row.caption), parentWidget);
        QWidget* widget = row.field.codec ? static_cast<QWidget*>(m_fields->createList(row.field, parentWidget))
                                          : m_fields->createNumberBox(row.field.name, row.field.places[0],
                                                                      row.field.places[1], parentWidget);
        const QString name = QString::fromLatin1(row.field.name);
        // Captions are named after their control: lblStartClass for cboStartClass.
        caption->setObjectName(name == QLatin1String("cboGender") ? QStringLiteral("lblGender")
                                                                  : QStringLiteral("lbl") + name.mid(3));
        caption->setBuddy(widget);
        if (row.group == Row::Top) {
            top->addWidget(caption);
            top->addWidget(widget);
            top->addSpacing(12);
            (row.classView ? m_gender : m_characterOnly) << caption << widget;
        } else {
            forms[row.group]->addRow(caption, widget);
        }
        m_widgets.append({row, widget});
    }
    top->addStretch(1);

    // Three columns: starting stats over resistances, growths over the rest, battle over palette.
    auto* columns = new QHBoxLayout;
    const int columnFrames[3][2] = {{Row::StartingStats, Row::Resistances},
                                    {Row::StatGrowths, Row::Misc},
                                    {Row::Battle, Row::Palette}};
    for (const auto& pair : columnFrames) {
        auto* column = new QVBoxLayout;
        column->addWidget(m_frames[pair[0]]);
        column->addWidget(m_frames[pair[1]]);
        column->addStretch(1);
        columns->addLayout(column);
    }
    columns->addStretch(1);

    // Tab runs in reading order: the top row, then down each column of frames.
    QWidget* previous = m_code;
    for (const int group : {Row::Top, Row::StartingStats, Row::Resistances, Row::StatGrowths, Row::Misc, Row::Battle,
                            Row::Palette}) {
        for (const auto& [fieldRow, widget] : m_widgets) {
            if (fieldRow.group != group)
                continue;
            setTabOrder(previous, widget);
            previous = widget;
        }
    }

    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(top);
    layoutBox->addLayout(columns);
    layoutBox->addStretch(1);

    // Only the selector shows until a code is chosen. The frames keep their space, so
    // the window does not change shape between the two views.
    for (QWidget* widget : QVector<QWidget*>(m_frames.begin() + 1, m_frames.end()) + m_gender + m_characterOnly) {
        keepPlaceWhenHidden(widget);
        widget->hide();
    }

    connect(m_code, &QComboBox::activated, this, &StatsWindow::selectCode);
}

void StatsWindow::selectCode(int row)
{
    if (row < 0 || row >= ClassTable().size())
        return;
    const int code = ClassTable().codeAt(row);
    const bool classView = code <= LastClass;
    for (const auto& [fieldRow, widget] : m_widgets)
        m_fields->setActive(widget, classView ? fieldRow.classView : fieldRow.characterView);
    if (!m_fields->select(code)) {
        m_code->setCurrentIndex(-1);
        for (QGroupBox* frame : m_frames)
            if (frame)
                frame->hide();
        for (QWidget* widget : m_gender + m_characterOnly)
            widget->hide();
        Messages::beyondImage(this, tr("The stats of \"%1\"").arg(ClassTable().labelAt(row)),
                              m_fields->firstOffset(code), m_fields->lastOffset(code), m_image.size());
        return;
    }
    m_frames[Row::StartingStats]->show();
    m_frames[Row::Palette]->show();
    for (QWidget* widget : m_gender)
        widget->show();
    for (int group : {Row::StatGrowths, Row::Resistances, Row::Misc, Row::Battle})
        m_frames[group]->setVisible(classView);
    for (QWidget* widget : m_characterOnly)
        widget->setVisible(!classView);
}
