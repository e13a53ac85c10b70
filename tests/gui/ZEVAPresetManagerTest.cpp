// The display-state and view-angle preset managers over the general settings' preset lists.
#include "ZEVADisplayStateManager.h"
#include "ZEVAViewAngleManager.h"

#include "SettingsTestSupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The main window as the managers see it: general settings, current display state and view angle.
class FakeParent : public ZEVADialogParentInterface
{
public:
    // Fresh settings, display state and view angle, which the managers reach through the interface
    // getters.
    FakeParent()
        : settings(new ZEVAGeneralSettings())
        , displayState(new ZEVADisplayState())
        , viewAngle(new ZEVAViewAngle())
    {
    }

    // A new default colormap at each call.
    ZEVAColormap::CPtr getCurrentColorMap() const override { return ZEVAColormap::CPtr(new ZEVAColormap()); }
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return ZEVADataFrame::CPtr(); }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override { return displayState; }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return viewAngle; }
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return nullptr; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return ZEVARenderer::Ptr(); }

    // Public so that the tests can mark the current state and read the preset lists directly.
    ZEVAGeneralSettings::Ptr settings;
    ZEVADisplayState::Ptr displayState;
    ZEVAViewAngle::Ptr viewAngle;
};

// What differs between the two managers, for the tests they share. A "mark" is a small number made
// visible in the current state (terrain opacity, camera height) and read back from a preset.
struct DisplayStates
{
    typedef ZEVADisplayStateManager Manager;
    static QListWidget* list(Manager& manager) { return manager.listWidget_displayStates; }

    static QStringList presetNames(FakeParent const& parent)
    {
        // Skips the first name, which no test adds, so that comparisons cover only the presets the
        // tests added.
        return parent.settings->getDisplayStateNames().mid(1);
    }

    static void addPreset(FakeParent& parent, QString const& name, int mark)
    {
        ZEVADisplayState::Ptr preset(new ZEVADisplayState());
        preset->setName(name);
        // The mark is stored as the terrain layer's opacity.
        preset->getLayer(ZEVADisplayState::LAYER_TERRAIN)->setOpacity(mark);
        parent.settings->getDisplayStates().append(preset);
    }

    static void markCurrent(FakeParent& parent, int mark)
    {
        parent.displayState->getLayer(ZEVADisplayState::LAYER_TERRAIN)->setOpacity(mark);
    }

    static int markOf(FakeParent const& parent, int index)
    {
        // Indexes the state list directly, with no skipped first element: after A is removed from
        // A, B and C, index 0 holds B with mark 11.
        return parent.settings->getDisplayStates().at(index)->getLayer(ZEVADisplayState::LAYER_TERRAIN)->getOpacity();
    }
};

struct ViewAngles
{
    typedef ZEVAViewAngleManager Manager;
    static QListWidget* list(Manager& manager) { return manager.listWidget_viewAngles; }

    static QStringList presetNames(FakeParent const& parent) { return parent.settings->getViewAngleNames().mid(1); }

    static void addPreset(FakeParent& parent, QString const& name, int mark)
    {
        ZEVAViewAngle::Ptr preset(new ZEVAViewAngle());
        preset->setName(name);
        // The mark goes into both position z and, negated, direction z, so that markOf can check
        // the two were kept together.
        preset->setCameraPosition({ 0, 0, double(mark) });
        preset->setCameraDirection({ 0, 1, -double(mark) });
        parent.settings->getViewAngles().append(preset);
    }

    static void markCurrent(FakeParent& parent, int mark)
    {
        parent.viewAngle->setCameraPosition({ 0, 0, double(mark) });
        parent.viewAngle->setCameraDirection({ 0, 1, -double(mark) });
    }

    static int markOf(FakeParent const& parent, int index)
    {
        ZEVAViewAngle const& preset = *parent.settings->getViewAngles().at(index);
        // Fails if position and direction no longer form the pair written by addPreset or
        // markCurrent.
        EXPECT_EQ(preset.getCameraDirection().z, -preset.getCameraPosition().z);
        return int(preset.getCameraPosition().z);
    }
};

QStringList rowTexts(QListWidget const* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

template <typename Kind>
class ZEVAPresetManagerTest : public SettingsTest
{
protected:
    // The manager type of the kind under test.
    typedef typename Kind::Manager Manager;

    void SetUp() override
    {
        SettingsTest::SetUp();
        // Each test gets its own parent before any manager is built on it.
        parent.reset(new FakeParent());
    }

    void TearDown() override
    {
        // The parent is released before the settings test support tears down.
        parent.reset();
        SettingsTest::TearDown();
    }

    void addPresets(QStringList const& names)
    {
        // Marks start at 10, so the i-th preset has mark 10 + i: A is 10, B is 11.
        for (int i = 0; i < names.size(); ++i)
            Kind::addPreset(*parent, names.at(i), 10 + i);
    }

    QStringList presetNames() const { return Kind::presetNames(*parent); }

    // Clears the field, then types key by key, so the save button updates as it would while the
    // user types.
    void typeName(Manager& manager, QString const& name)
    {
        manager.lineEdit_presetName->clear();
        QTest::keyClicks(manager.lineEdit_presetName, name);
    }

    std::unique_ptr<FakeParent> parent;
};

typedef ::testing::Types<DisplayStates, ViewAngles> Kinds;
// Every test runs once for each kind of manager.
TYPED_TEST_SUITE(ZEVAPresetManagerTest, Kinds);

TYPED_TEST(ZEVAPresetManagerTest, StartsWithThePresetsAndNothingSelected)
{
    this->addPresets({ "Morning", "Noon" });
    typename TypeParam::Manager manager(this->parent.get());
    QListWidget* list = TypeParam::list(manager);
    EXPECT_TRUE(manager.isModal());
    EXPECT_EQ(rowTexts(list), QStringList({ "Morning", "Noon" }));
    // Rows are editable as well as selectable.
    EXPECT_EQ(list->item(1)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // With nothing selected, remove and apply are off; save is off because the name field is
    // empty.
    EXPECT_FALSE(manager.pushButton_remove->isEnabled());
    EXPECT_FALSE(manager.pushButton_apply->isEnabled());
    EXPECT_FALSE(manager.pushButton_save->isEnabled());
    EXPECT_TRUE(manager.pushButton_close->isEnabled());

    // Selecting a row turns remove and apply on, and clearing the selection turns them off again.
    list->item(0)->setSelected(true);
    EXPECT_TRUE(manager.pushButton_remove->isEnabled());
    EXPECT_TRUE(manager.pushButton_apply->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(manager.pushButton_remove->isEnabled());
    EXPECT_FALSE(manager.pushButton_apply->isEnabled());
}

TYPED_TEST(ZEVAPresetManagerTest, CloseAcceptsAndEscapeRejects)
{
    typename TypeParam::Manager manager(this->parent.get());
    manager.show();
    // The close button accepts and hides the dialog.
    manager.pushButton_close->click();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_FALSE(manager.isVisible());

    manager.show();
    // Escape rejects.
    QTest::keyClick(&manager, Qt::Key_Escape);
    EXPECT_EQ(manager.result(), QDialog::Rejected);
}

TYPED_TEST(ZEVAPresetManagerTest, SaveTakesOnlyNewNames)
{
    this->addPresets({ "Morning" });
    typename TypeParam::Manager manager(this->parent.get());
    const struct {
        QString name;
        bool saveEnabled;
    } cases[] = {
        { "", false },
        { "Morning", false },
        { "morning", true },
        { "Morning ", true },
        { " ", true },
        { "Default", true },
        { "Custom", true },
    };
    // Only an exact, case-sensitive match with a listed name blocks saving: "morning", "Morning "
    // and " " are new, and an empty field is refused.
    for (auto const& entry : cases) {
        this->typeName(manager, entry.name);
        EXPECT_EQ(manager.pushButton_save->isEnabled(), entry.saveEnabled) << '"' << entry.name.toStdString() << '"';
    }
}

TYPED_TEST(ZEVAPresetManagerTest, SaveAppendsTheCurrentStateAsItWasThen)
{
    this->addPresets({ "Morning" });
    typename TypeParam::Manager manager(this->parent.get());
    // The state is marked 42 before the save and 7 after; the saved preset keeps 42, so it does
    // not follow later changes to the current state.
    TypeParam::markCurrent(*this->parent, 42);
    this->typeName(manager, "Evening");
    manager.pushButton_save->click();
    TypeParam::markCurrent(*this->parent, 7);

    EXPECT_EQ(this->presetNames(), QStringList({ "Morning", "Evening" }));
    EXPECT_EQ(rowTexts(TypeParam::list(manager)), QStringList({ "Morning", "Evening" }));
    EXPECT_EQ(TypeParam::markOf(*this->parent, 1), 42);
    // A successful save clears the field, which disables save again.
    EXPECT_TRUE(manager.lineEdit_presetName->text().isEmpty());
    EXPECT_FALSE(manager.pushButton_save->isEnabled());

    this->typeName(manager, "Evening");
    EXPECT_FALSE(manager.pushButton_save->isEnabled());
    // Calling the slot directly passes over the disabled button, yet still adds no duplicate.
    manager.clickedSave();
    EXPECT_EQ(this->presetNames().size(), 2) << "a listed name is never saved again";

    // A name differing only in case is new.
    this->typeName(manager, "evening");
    EXPECT_TRUE(manager.pushButton_save->isEnabled());
}

TYPED_TEST(ZEVAPresetManagerTest, RemoveTakesExactlyTheSelectedRows)
{
    const struct {
        QList<int> selected;
        QStringList left;
    } cases[] = {
        { { 1 }, { "A", "C", "D" } },
        { { 3 }, { "A", "B", "C" } },
        { { 1, 2 }, { "A", "D" } },
        { { 0, 1, 2, 3 }, {} },
        { { 0, 3 }, { "B", "C" } },
    };
    // Each case starts from a fresh parent with A to D and a new manager.
    for (auto const& entry : cases) {
        this->parent.reset(new FakeParent());
        this->addPresets({ "A", "B", "C", "D" });
        typename TypeParam::Manager manager(this->parent.get());
        QListWidget* list = TypeParam::list(manager);
        // More than one selected row cannot be clicked in the form, but removal must not rely on that.
        for (int row : entry.selected)
            list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
        // Rows and presets must lose the same elements, whichever rows are selected.
        manager.pushButton_remove->click();
        EXPECT_EQ(rowTexts(list), entry.left);
        EXPECT_EQ(this->presetNames(), entry.left);
        // After removal, both buttons follow whatever selection is left.
        EXPECT_EQ(manager.pushButton_remove->isEnabled(), !list->selectedItems().isEmpty());
        EXPECT_EQ(manager.pushButton_apply->isEnabled(), !list->selectedItems().isEmpty());
    }
}

TYPED_TEST(ZEVAPresetManagerTest, PresetsFollowTheirRowsAfterRemoval)
{
    this->addPresets({ "A", "B", "C" });
    typename TypeParam::Manager manager(this->parent.get());
    manager.show();
    TypeParam::list(manager)->item(0)->setSelected(true);
    manager.pushButton_remove->click();
    // Removal is already in the settings, so rejecting the dialog afterwards does not undo it.
    QTest::keyClick(&manager, Qt::Key_Escape);
    EXPECT_EQ(this->presetNames(), QStringList({ "B", "C" }));
    // Marks 11 and 12 show that the B and C presets themselves moved up, not only their names.
    EXPECT_EQ(TypeParam::markOf(*this->parent, 0), 11);
    EXPECT_EQ(TypeParam::markOf(*this->parent, 1), 12);
}

TYPED_TEST(ZEVAPresetManagerTest, ApplyEmitsTheFirstSelectedRow)
{
    this->addPresets({ "A", "B", "C" });
    typename TypeParam::Manager manager(this->parent.get());
    QSignalSpy applied(&manager, SIGNAL(presetItemApplied(int)));
    // With nothing selected, the slot emits nothing.
    manager.clickedApplySelected();
    EXPECT_EQ(applied.count(), 0);

    TypeParam::list(manager)->item(2)->setSelected(true);
    manager.pushButton_apply->click();
    ASSERT_EQ(applied.count(), 1);
    // The signal carries the row index, here 2 for C.
    EXPECT_EQ(applied.first().first().toInt(), 2);
    // Applying leaves the preset list unchanged.
    EXPECT_EQ(this->presetNames().size(), 3);
}

TYPED_TEST(ZEVAPresetManagerTest, ReturnInTheNameFieldClosesWithoutSaving)
{
    typename TypeParam::Manager manager(this->parent.get());
    manager.show();
    manager.lineEdit_presetName->setFocus();
    QTest::keyClicks(manager.lineEdit_presetName, "Night");
    // Return closes the dialog as accepted, and "Night" is never saved.
    QTest::keyClick(manager.lineEdit_presetName, Qt::Key_Return);
    EXPECT_FALSE(manager.isVisible());
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    EXPECT_TRUE(this->presetNames().isEmpty());
}

TYPED_TEST(ZEVAPresetManagerTest, RenamingARowLeavesThePresetsName)
{
    this->addPresets({ "A", "B" });
    typename TypeParam::Manager manager(this->parent.get());
    QListWidget* list = TypeParam::list(manager);
    // Editing a row's text changes the row only, not the preset's name.
    list->item(1)->setText("Renamed");
    EXPECT_EQ(this->presetNames(), QStringList({ "A", "B" }));

    // Save is checked against the row texts: "Renamed" is blocked, and "B", no longer shown in any
    // row, is allowed.
    this->typeName(manager, "Renamed");
    EXPECT_FALSE(manager.pushButton_save->isEnabled());
    this->typeName(manager, "B");
    EXPECT_TRUE(manager.pushButton_save->isEnabled());

    TestLogCapture log;
    list->item(1)->setSelected(true);
    manager.clickedApplySelected();
    // The apply log uses the row text, not the preset's stored name.
    EXPECT_TRUE(log.hasLine("D: apply preset: Renamed")) << log.lines().join('\n').toStdString();
}

}
