// Icon selection, registration and mode switching of the day and night display modes.
#include "DisplayMode.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Edge in pixels at which every icon is rendered for comparison.
int const PROBE_SIZE = 32;

QImage resourceImage(QString const& file)
{
    // Both sides are converted to one format so that QImage equality compares pixels, not formats.
    return QImage(":/icons/" + file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage iconImage(QIcon const& icon, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(PROBE_SIZE, PROBE_SIZE, mode, state).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
}

// The image an icon shows in a mode and state, or a null image when none was added for it.
QString sourceOf(QIcon const& icon, QIcon::Mode mode, QIcon::State state, QStringList const& candidates)
{
    // No available sizes means no image was added for that mode and state. The empty string then
    // matches an empty entry in the cases.
    if (icon.availableSizes(mode, state).isEmpty())
        return QString();
    QImage const shown = iconImage(icon, mode, state);
    for (QString const& candidate : candidates) {
        if (resourceImage(candidate) == shown)
            return candidate;
    }
    // An image is shown but none of the candidates matches it, which a wrong file would cause.
    return "<unknown>";
}

class DisplayModeTest : public ::testing::Test
{
protected:
    // Switching modes sets the application's style sheet, so it is cleared after each test.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    DisplayMode _displayMode;
};

// Expected file for each icon state in one mode; an empty string means no image is set for that
// state.
struct IconCase
{
    QString name;
    bool night;
    QString normalOn;
    QString disabledOn;
    QString selectedOn;
    QString normalOff;
};

TEST_F(DisplayModeTest, IconTakesEachExistingFileForItsModeAndState)
{
    // In every case normalOff equals disabledOn: an icon in its Off state shows the disabled
    // image, or nothing when the set has none.
    IconCase const cases[] = {
        { "visibility", false, "visibility_day.png", "visibility_disabled_day.png", "visibility_selected_day.png",
          "visibility_disabled_day.png" },
        { "visibility", true, "visibility_night.png", "visibility_disabled_night.png",
          "visibility_selected_night.png", "visibility_disabled_night.png" },
        { "opacity", false, "opacity_day.png", "opacity_disabled_day.png", "opacity_selected_day.png",
          "opacity_disabled_day.png" },
        // The night set has no disabled opacity image: that state stays unset.
        { "opacity", true, "opacity_night.png", "", "opacity_selected_night.png", "" },
        { "visible", true, "visible_night.png", "visible_disabled_night.png", "", "visible_disabled_night.png" },
        { "message", false, "message_day.png", "message_disabled_day.png", "", "message_disabled_day.png" },
        { "play", false, "play_day.png", "", "", "" },
        { "snapshot_rec", true, "snapshot_rec_night.png", "", "", "" },
    };
    for (IconCase const& c : cases) {
        SCOPED_TRACE((c.name + (c.night ? " night" : " day")).toStdString());
        c.night ? _displayMode.switchToNightMode() : _displayMode.switchToDayMode();
        QIcon const icon = _displayMode.createIcon(c.name);
        QStringList const files = { c.normalOn, c.disabledOn, c.selectedOn };
        EXPECT_EQ(sourceOf(icon, QIcon::Normal, QIcon::On, files), c.normalOn);
        EXPECT_EQ(sourceOf(icon, QIcon::Disabled, QIcon::On, files), c.disabledOn);
        EXPECT_EQ(sourceOf(icon, QIcon::Selected, QIcon::On, files), c.selectedOn);
        EXPECT_EQ(sourceOf(icon, QIcon::Normal, QIcon::Off, files), c.normalOff);
    }
}

// Both an unknown name and an empty name give an icon with no images at all.
TEST_F(DisplayModeTest, NameWithoutImagesGivesEmptyIcon)
{
    _displayMode.switchToDayMode();
    EXPECT_TRUE(_displayMode.createIcon("noSuchIcon").isNull());
    EXPECT_TRUE(_displayMode.createIcon("").isNull());
}

TEST_F(DisplayModeTest, CheckableButtonShowsDisabledImageWhileUnchecked)
{
    for (bool night : { false, true }) {
        QString const mode = night ? "night" : "day";
        SCOPED_TRACE(mode.toStdString());
        QPushButton button;
        button.setCheckable(true);
        button.setAccessibleDescription("visible");
        night ? _displayMode.switchToNightMode() : _displayMode.switchToDayMode();
        _displayMode.getSingleIcon(&button);

        // An unchecked checkable button draws the Off state, which shows the disabled image.
        // Checked, it shows the normal image.
        EXPECT_EQ(iconImage(button.icon(), QIcon::Normal, QIcon::Off), resourceImage("visible_disabled_" + mode + ".png"));
        EXPECT_EQ(iconImage(button.icon(), QIcon::Normal, QIcon::On), resourceImage("visible_" + mode + ".png"));
    }
}

TEST_F(DisplayModeTest, ToggleTakesTheNightFlagAndReturnsItsNewValue)
{
    // Before any switch there is no mode name, and night is reported false.
    EXPECT_TRUE(_displayMode.currentModeName().isEmpty());
    EXPECT_FALSE(_displayMode.isCurrentModeNightMode());

    // Passing false, meaning "not night now", switches to night and returns true. Passing true in
    // the next step returns false and applies the day sheet.
    EXPECT_TRUE(_displayMode.toggleDisplayMode(false));
    EXPECT_EQ(_displayMode.currentModeName(), "night");
    EXPECT_TRUE(_displayMode.isCurrentModeNightMode());
    EXPECT_EQ(qApp->styleSheet(), _displayMode.nightStyleSheet());

    EXPECT_FALSE(_displayMode.toggleDisplayMode(true));
    EXPECT_EQ(_displayMode.currentModeName(), "day");
    EXPECT_FALSE(_displayMode.isCurrentModeNightMode());
    EXPECT_EQ(qApp->styleSheet(), _displayMode.dayStyleSheet());
}

TEST_F(DisplayModeTest, BothStyleSheetsAreLoadedAtConstructionWithoutApplyingOne)
{
    // A sheet set beforehand must survive construction, which proves that loading both sheets
    // applies neither.
    qApp->setStyleSheet("QWidget { color: red; }");
    DisplayMode fresh;
    EXPECT_TRUE(fresh.dayStyleSheet().startsWith("/*"));
    EXPECT_TRUE(fresh.dayStyleSheet().contains("MORVANE QT STYLE SHEET || DAY MODE"));
    EXPECT_TRUE(fresh.nightStyleSheet().contains("MORVANE QT STYLE SHEET || NIGHT MODE"));
    EXPECT_EQ(qApp->styleSheet(), "QWidget { color: red; }");
    EXPECT_TRUE(fresh.registeredActions().isEmpty());
}

// A main window like the viewer's: actions of the window, buttons in the central widget, a tool bar
// and a dock whose buttons are reached only when the dock is passed on its own.
class DisplayModeRegistrationTest : public DisplayModeTest
{
protected:
    // The two actions are children of the window but sit on no widget. The "help" tool button is a
    // child of the tool bar only. The dock's play button is nested one level down in its contents
    // widget.
    void SetUp() override
    {
        _window = std::make_unique<QMainWindow>();
        _importData = addAction("importData");
        _snapshot = addAction("snapshot");
        auto* central = new QWidget(_window.get());
        auto* row = new QWidget(central);
        new QHBoxLayout(row);
        _visible = addPushButton(row, "visible");
        _opacity = addPushButton(row, "opacity");
        _window->setCentralWidget(central);

        _toolBar = _window->addToolBar("tools");
        _toolBar->addAction(_snapshot);
        _toolBarButton = new QToolButton(_toolBar);
        _toolBarButton->setAccessibleDescription("help");

        _dock = new QDockWidget(_window.get());
        auto* dockContents = new QWidget(_dock);
        _play = new QToolButton(dockContents);
        _play->setAccessibleDescription("play");
        _dock->setWidget(dockContents);
    }

    QAction* addAction(QString const& name)
    {
        auto* action = new QAction(_window.get());
        action->setObjectName(name);
        return action;
    }

    static QPushButton* addPushButton(QWidget* parent, QString const& iconName)
    {
        auto* button = new QPushButton(parent);
        button->setAccessibleDescription(iconName);
        return button;
    }

    // The dock is passed next to the window because its buttons are found only when it is passed
    // on its own.
    void registerWindowAndDock()
    {
        QVector<QObject*> objects = { _window.get(), _dock };
        _displayMode.addIcons(objects);
    }

    std::unique_ptr<QMainWindow> _window;
    QAction* _importData = nullptr;
    QAction* _snapshot = nullptr;
    QPushButton* _visible = nullptr;
    QPushButton* _opacity = nullptr;
    QToolBar* _toolBar = nullptr;
    QToolButton* _toolBarButton = nullptr;
    QDockWidget* _dock = nullptr;
    QToolButton* _play = nullptr;
};

// Only window actions, the central widget's push buttons and the dock's play button are
// registered. The tool bar's help button and the button the tool bar makes for its action are left
// out.
TEST_F(DisplayModeRegistrationTest, AddIconsTakesWindowActionsCentralWidgetAndDockButLeavesToolBarButtons)
{
    registerWindowAndDock();

    // The objects are taken last to first: the dock's own view action comes before the window's.
    EXPECT_EQ(_displayMode.registeredActions(),
              (QVector<QAction*>{ _dock->toggleViewAction(), _importData, _snapshot }));
    EXPECT_EQ(_displayMode.registeredPushButtons(), (QVector<QPushButton*>{ _visible, _opacity }));
    EXPECT_EQ(_displayMode.registeredToolButtons(), (QVector<QToolButton*>{ _play }));
    EXPECT_TRUE(_play->icon().isNull()) << "registering changes no icon";
}

// The second registration leaves each list unchanged, and getSingleIcon on the last push button
// changes nothing. Calling getSingleIcon on _visible then moves it to the end: [visible, opacity]
// becomes [opacity, visible].
TEST_F(DisplayModeRegistrationTest, RegisteringAgainKeepsOneEntryAtTheEnd)
{
    registerWindowAndDock();
    _displayMode.getSingleIcon(_importData);
    _displayMode.getSingleIcon(_visible);
    registerWindowAndDock();
    _displayMode.getSingleIcon(_opacity);

    EXPECT_EQ(_displayMode.registeredActions(),
              (QVector<QAction*>{ _dock->toggleViewAction(), _importData, _snapshot }));
    EXPECT_EQ(_displayMode.registeredPushButtons(), (QVector<QPushButton*>{ _visible, _opacity }));
    _displayMode.getSingleIcon(_visible);
    EXPECT_EQ(_displayMode.registeredPushButtons(), (QVector<QPushButton*>{ _opacity, _visible }));
    EXPECT_EQ(_displayMode.registeredToolButtons(), (QVector<QToolButton*>{ _play }));
}

// A plain widget and the main window are neither actions, push buttons nor tool buttons, so they
// add no entries to any list.
TEST_F(DisplayModeRegistrationTest, GetSingleIconIgnoresOtherObjects)
{
    _displayMode.switchToDayMode();
    QWidget plain;
    _displayMode.getSingleIcon(&plain);
    _displayMode.getSingleIcon(_window.get());
    EXPECT_TRUE(_displayMode.registeredActions().isEmpty());
    EXPECT_TRUE(_displayMode.registeredToolButtons().isEmpty());
    EXPECT_TRUE(_displayMode.registeredPushButtons().isEmpty());
}

TEST_F(DisplayModeRegistrationTest, SwitchingModeRenewsEveryRegisteredIcon)
{
    registerWindowAndDock();
    struct Expected { QString name; std::function<QIcon()> icon; };
    Expected const objects[] = {
        { "importData", [this] { return _importData->icon(); } },
        { "snapshot", [this] { return _snapshot->icon(); } },
        { "visible", [this] { return _visible->icon(); } },
        { "opacity", [this] { return _opacity->icon(); } },
        { "play", [this] { return _play->icon(); } },
    };
    // Night comes twice to show that a mode can be entered again after leaving it. Each switch
    // must apply its own sheet and reset every registered icon to its normal image for that mode.
    for (QString const mode : { "night", "day", "night" }) {
        SCOPED_TRACE(mode.toStdString());
        mode == "night" ? _displayMode.switchToNightMode() : _displayMode.switchToDayMode();
        EXPECT_EQ(qApp->styleSheet(), mode == "night" ? _displayMode.nightStyleSheet() : _displayMode.dayStyleSheet());
        for (Expected const& object : objects) {
            SCOPED_TRACE(object.name.toStdString());
            EXPECT_EQ(iconImage(object.icon(), QIcon::Normal, QIcon::On),
                      resourceImage(object.name + "_" + mode + ".png"));
        }
    }
    // The help button was never registered and stays without an icon. The loop ends in night mode,
    // so the tool bar's snapshot button must show the night image it takes from its action.
    EXPECT_TRUE(_toolBarButton->icon().isNull());
    auto const* toolBarSnapshot = qobject_cast<QToolButton*>(_toolBar->widgetForAction(_snapshot));
    ASSERT_TRUE(toolBarSnapshot);
    EXPECT_EQ(iconImage(toolBarSnapshot->icon(), QIcon::Normal, QIcon::On), resourceImage("snapshot_night.png"))
        << "the tool bar's button follows its action";
}

TEST_F(DisplayModeRegistrationTest, RenamedActionGetsTheIconOfItsNewName)
{
    _displayMode.switchToNightMode();
    // The name is read anew on each call, so renaming and calling getSingleIcon again switches the
    // image. The later day switch proves the action is still renewed under its restored name.
    _snapshot->setObjectName("snapshot_rec");
    _displayMode.getSingleIcon(_snapshot);
    EXPECT_EQ(iconImage(_snapshot->icon(), QIcon::Normal, QIcon::On), resourceImage("snapshot_rec_night.png"));

    _snapshot->setObjectName("snapshot");
    _displayMode.getSingleIcon(_snapshot);
    _displayMode.switchToDayMode();
    EXPECT_EQ(iconImage(_snapshot->icon(), QIcon::Normal, QIcon::On), resourceImage("snapshot_day.png"));
}

TEST_F(DisplayModeRegistrationTest, ObjectWhoseNameHasNoImagesLosesItsIcon)
{
    // An icon set by hand is replaced with a null icon when the registered name has no images.
    _visible->setAccessibleDescription("retiredIcon");
    _visible->setIcon(QIcon(":/icons/visible_day.png"));
    registerWindowAndDock();
    _displayMode.switchToDayMode();
    EXPECT_TRUE(_visible->icon().isNull());
}

}
