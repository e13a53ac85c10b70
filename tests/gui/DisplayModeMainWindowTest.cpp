// The main window's open combo boxes and menus in day and night mode: the highlighted entry and a
// plain entry are readable. Set ZEVA_SCREENSHOT_DIR to keep the pictures for a look.
#include "DisplayMode.h"
#include "ZEVAGuiToolWindowsTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>

namespace {

double relativeLuminance(QRgb colour)
{
    // Turns one 0–255 channel into linear light: small values are divided by 12.92, and larger
    // ones go through the 2.4 power curve. A value of 255 gives 1.0 and 0 gives 0, so white has
    // luminance 1.0 and black 0.
    auto channel = [](int value) {
        double const c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrastRatio(QRgb a, QRgb b)
{
    double const la = relativeLuminance(a);
    double const lb = relativeLuminance(b);
    // The lighter luminance goes on top, so argument order does not matter. The result runs from 1
    // for equal colours to (1 + 0.05) / (0 + 0.05) = 21 for white against black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Contrast of the text in an entry: its most frequent colour is the background, the pixel that
// differs most from it is taken as the text.
double textContrast(QImage const& picture, QRect const& entry)
{
    QHash<QRgb, int> counts;
    QRect const area = entry.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = 0;
    // When two colours tie for most pixels, whichever the hash yields first becomes the
    // background, and hash order is not defined. An empty area leaves the background 0 and the
    // result 1.0.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starting at 1.0 means an entry drawn in a single colour scores 1.0, which fails the
    // readability threshold.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(background, it.key()));
    return best;
}

void keepPicture(QImage const& picture, QString const& name)
{
    if (!qEnvironmentVariableIsEmpty("ZEVA_SCREENSHOT_DIR"))
        picture.save(QDir(qEnvironmentVariable("ZEVA_SCREENSHOT_DIR")).filePath(name + ".png"));
}

// Readable text on a screen: well above the contrast of light grey on white.
double const READABLE_CONTRAST = 4.5;

// One display mode under test: its name for traces and picture files, and whether it is night
// mode.
struct Mode {
    char const* name;
    bool nightMode;
};

Mode const MODES[] = { { "day", false }, { "night", true } };

class DisplayModeMainWindowTest : public MainWindowTest
{
protected:
    void switchTo(Mode const& mode)
    {
        // toggleDisplayMode takes the present night flag and flips it (see
        // ToggleTakesTheNightFlagAndReturnsItsNewValue), so passing the opposite of the wanted
        // flag lands in the wanted mode. Events are processed so the new sheet is applied before
        // anything is grabbed.
        window->displayMode()->toggleDisplayMode(!mode.nightMode);
        QApplication::processEvents();
    }
};

TEST_F(DisplayModeMainWindowTest, OpenComboBoxShowsReadableHighlightedAndPlainEntries)
{
    ZEVAGUI& window = openWindow();
    QComboBox* const selectors[] = { window.comboBox_displayState, window.comboBox_viewAngle,
                                     window.comboBox_liveMode, window.comboBox_animSpeed };
    for (Mode const& mode : MODES) {
        switchTo(mode);
        for (QComboBox* selector : selectors) {
            SCOPED_TRACE(std::string(mode.name) + " " + selector->objectName().toStdString());
            // Selectors with fewer than two entries get two more, so row 1 exists as the plain
            // entry to measure.
            if (selector->count() < 2)
                selector->addItems({ "First entry", "Second entry" });
            // Enabling the selector lets its popup open with normal, not greyed, text.
            selector->setEnabled(true);
            selector->setCurrentIndex(0);
            selector->showPopup();
            QAbstractItemView* view = selector->view();
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return view->isVisible(); }));
            QImage const picture = view->viewport()->grab().toImage();
            keepPicture(picture, QString("combo_%1_%2").arg(mode.name, selector->objectName()));

            // The current row 0 is the highlighted entry and row 1 the plain one. visualRect gives
            // viewport coordinates, matching the picture grabbed from the viewport.
            QRect const highlighted = view->visualRect(view->currentIndex());
            QRect const plain = view->visualRect(selector->model()->index(1, 0));
            EXPECT_GE(textContrast(picture, highlighted), READABLE_CONTRAST) << "highlighted entry";
            EXPECT_GE(textContrast(picture, plain), READABLE_CONTRAST) << "plain entry";
            selector->hidePopup();
        }
    }
}

TEST_F(DisplayModeMainWindowTest, OpenMenuShowsReadableHighlightedAndPlainItems)
{
    ZEVAGUI& window = openWindow();
    for (Mode const& mode : MODES) {
        switchTo(mode);
        for (QAction* menuAction : window.menuBar()->actions()) {
            QMenu* menu = menuAction->menu();
            if (!menu)
                continue;
            QList<QAction*> items;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator() && action->isEnabled() && action->isVisible())
                    items << action;
            }
            // Menus with fewer than two usable items give no pair of highlighted and plain items
            // to compare, so they are skipped.
            if (items.size() < 2)
                continue;
            SCOPED_TRACE(std::string(mode.name) + " " + menu->title().toStdString());
            menu->popup(window.mapToGlobal(QPoint(20, 20)));
            // Making the first item active after opening draws it highlighted. actionGeometry is
            // in the menu's own coordinates, the same as its grab.
            menu->setActiveAction(items[0]);
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return menu->isVisible(); }));
            QImage const picture = menu->grab().toImage();
            keepPicture(picture, QString("menu_%1_%2").arg(mode.name, menu->objectName()));

            EXPECT_GE(textContrast(picture, menu->actionGeometry(items[0])), READABLE_CONTRAST) << "highlighted item";
            EXPECT_GE(textContrast(picture, menu->actionGeometry(items[1])), READABLE_CONTRAST) << "plain item";
            menu->hide();
        }
    }
}

}
