// What an operator sees: a window with the viewer's kinds of controls, drawn in day and night mode
// with the viewer's widget style. Set ZEVA_SCREENSHOT_DIR to keep the pictures for a look.
#include "DisplayMode.h"
#include "MorvaneStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Builds a tool button whose icon name is held in its accessible description. A checkable button
// also starts checked, so it is drawn in its On state, while a plain one stays unchecked.
QToolButton* iconToolButton(QWidget* parent, QString const& iconName, bool checkable = false)
{
    auto* button = new QToolButton(parent);
    button->setAccessibleDescription(iconName);
    button->setCheckable(checkable);
    button->setChecked(checkable);
    return button;
}

// Builds a checkable push button at most 16 px wide with a borderless, fully transparent style
// sheet, so only its icon shows. Passing checked decides whether the On or the Off image is drawn,
// and the layer rows use this to show both.
QPushButton* layerButton(QWidget* parent, QString const& iconName, bool checked)
{
    auto* button = new QPushButton(parent);
    button->setAccessibleDescription(iconName);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setMaximumWidth(16);
    button->setStyleSheet("border-style: none;background-color: rgba( 255, 255, 255, 0% );");
    return button;
}

// Both object names are looked up with findChild by the test below. The style sheets style the
// bar's name with a gradient (see KeyColoursOfEachMode in the resources test). The logo is fixed
// at 189 × 45, the size the resources test expects of the day logo image. The stretch after it
// leaves the bar's right end uncovered.
QWidget* headerBar(QWidget* parent)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName("frame_morvaneBar");
    bar->setMinimumHeight(45);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* logo = new QWidget(bar);
    logo->setObjectName("headerBar_logo");
    logo->setFixedSize(189, 45);
    layout->addWidget(logo);
    layout->addStretch();
    return bar;
}

// Four layer rows, each with a label and two icon buttons, followed by a slider set to 70 of
// 0–100. The varied check states put checked and unchecked icons side by side in one picture.
QGroupBox* layerGroup(QWidget* parent)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    QStringList const layers = { "Radar layers", "Volume outline guide", "3D terrain", "Landmark labels" };
    for (int i = 0; i < layers.size(); ++i) {
        auto* row = new QHBoxLayout;
        // Only the first row gets the down-arrow fold button, as a fixed 16 × 16 square before its
        // label.
        if (i == 0) {
            auto* fold = iconToolButton(group, QString(), true);
            fold->setArrowType(Qt::DownArrow);
            fold->setFixedSize(16, 16);
            row->addWidget(fold);
        }
        row->addWidget(new QLabel(layers[i], group), 1);
        // The first row shows the "visibility" icon and the others show "visible". The row with
        // index 2 is the only one left unchecked.
        row->addWidget(layerButton(group, i == 0 ? "visibility" : "visible", i != 2));
        // The opacity button is checked only in the row with index 1.
        row->addWidget(layerButton(group, "opacity", i == 1));
        layout->addLayout(row);
    }
    auto* slider = new QSlider(Qt::Horizontal, group);
    slider->setRange(0, 100);
    slider->setValue(70);
    layout->addWidget(slider);
    return group;
}

// Stacks a mode selector, the layer group, a checkable "Rendering" group, a progress bar and a
// history list. Together they give the sheets enabled, disabled, checked and selected controls to
// draw.
QWidget* controlsPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* layout = new QVBoxLayout(pane);
    auto* mode = new QComboBox(pane);
    mode->addItems({ "Live", "Archive" });
    layout->addWidget(mode);
    layout->addWidget(layerGroup(pane));

    auto* options = new QGroupBox("Rendering", pane);
    options->setCheckable(true);
    auto* optionsLayout = new QVBoxLayout(options);
    auto* check = new QCheckBox("Show terrain", options);
    check->setChecked(true);
    optionsLayout->addWidget(check);
    optionsLayout->addWidget(new QCheckBox("Imperial units", options));
    auto* radio = new QRadioButton("Volume", options);
    radio->setChecked(true);
    optionsLayout->addWidget(radio);
    optionsLayout->addWidget(new QRadioButton("Iso-surfaces", options));
    auto* spin = new QSpinBox(options);
    spin->setRange(0, 20);
    spin->setValue(5);
    optionsLayout->addWidget(spin);
    // The disabled spin box and push button show each sheet's disabled look next to the enabled
    // controls.
    auto* disabledSpin = new QSpinBox(options);
    disabledSpin->setEnabled(false);
    optionsLayout->addWidget(disabledSpin);
    auto* disabledButton = new QPushButton("Disabled", options);
    disabledButton->setEnabled(false);
    optionsLayout->addWidget(disabledButton);
    layout->addWidget(options);

    auto* progress = new QProgressBar(pane);
    progress->setValue(62);
    layout->addWidget(progress);
    auto* history = new QListWidget(pane);
    // Thirty rows make the list overflow and scroll. The arguments pad the minute to two digits
    // with '0', giving 12:00 up to 12:29.
    for (int i = 0; i < 30; ++i)
        history->addItem(QString("12:%1 New 3D data: FIKOR CAPPI").arg(i, 2, 10, QChar('0')));
    // Row 3 is made current so the list shows a highlighted entry.
    history->setCurrentRow(3);
    layout->addWidget(history, 1);
    return pane;
}

// The tab widget is created without a parent and is taken over by the splitter when added to it.
// The button panel is created on parent and is likewise moved into the splitter.
QWidget* viewPane(QWidget* parent)
{
    auto* tabs = new QTabWidget;
    auto* tree = new QTreeWidget(tabs);
    tree->setHeaderLabels({ "Site", "Product" });
    // Three top-level items, each with three children that fill only the second column. Only the
    // first is expanded, so both open and closed branch marks appear.
    for (QString const site : { "FIKOR", "FIVAN", "FIUTA" }) {
        auto* item = new QTreeWidgetItem(tree, { site });
        for (QString const product : { "CAPPI", "MAX", "VIL" })
            new QTreeWidgetItem(item, { QString(), product });
    }
    tree->expandItem(tree->topLevelItem(0));
    tabs->addTab(tree, "Data");
    tabs->addTab(new QWidget(tabs), "Legend");

    auto* buttons = new QWidget(parent);
    auto* grid = new QVBoxLayout(buttons);
    auto* row = new QHBoxLayout;
    // Only "settings" is checkable, and so it is the only one drawn checked.
    for (QString const name : { "play", "prev", "next", "pause", "stop", "settings" })
        row->addWidget(iconToolButton(buttons, name, name == "settings"));
    grid->addLayout(row);
    auto* ok = new QPushButton("Save as image", buttons);
    // Making the button the default one shows the sheet's default-button look.
    ok->setDefault(true);
    grid->addWidget(ok);
    grid->addWidget(new QScrollBar(Qt::Horizontal, buttons));
    auto* vertical = new QSlider(Qt::Vertical, buttons);
    grid->addWidget(vertical);
    grid->addStretch();

    auto* split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(tabs);
    split->addWidget(buttons);
    return split;
}

// A window like the viewer's main window, small enough for one picture.
class SampleWindow : public QMainWindow
{
public:
    // The actions are named through setObjectName, the name that icon lookup goes by for actions
    // in the registration tests. The tool bar shows them at 16 × 16. The central widget has zero
    // margins, so the header bar spans the full width.
    SampleWindow()
    {
        for (QString const name : { "importData", "snapshot", "productInfo", "cursorTool", "extraWindow", "help",
                                    "fullScreen" }) {
            auto* action = new QAction(name, this);
            action->setObjectName(name);
            _toolBar->addAction(action);
        }
        _toolBar->setIconSize(QSize(16, 16));
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(headerBar(central));
        auto* splitter = new QSplitter(Qt::Horizontal, central);
        splitter->addWidget(controlsPane(splitter));
        splitter->addWidget(viewPane(splitter));
        layout->addWidget(splitter, 1);
        setCentralWidget(central);
        resize(760, 720);
    }

private:
    // Member initialisers run before the constructor body, so the tool bar already exists when the
    // constructor's loop adds actions to it.
    QToolBar* _toolBar = addToolBar("tools");
};

// Expected colours of the window background in each mode, compared exactly with one pixel of the
// grabbed picture.
QRgb const DAY_BACKGROUND = qRgb(0xff, 0xff, 0xff);
QRgb const NIGHT_BACKGROUND = qRgb(0x00, 0x0f, 0x20);

// The widget style is set before the window is built, so every widget is created under it. The
// window's objects are registered with addIcons, then each action gets its icon through
// getSingleIcon. Only then are the modes switched.
TEST(DisplayModeLookTest, DayAndNightWindowsShowTheirBackgroundsHeaderAndIcons)
{
    auto* style = new MorvaneStyle;
    qApp->setStyle(style);
    DisplayMode displayMode;
    SampleWindow window;
    QVector<QObject*> objects = { &window };
    displayMode.addIcons(objects);
    for (QAction* action : window.findChildren<QAction*>())
        displayMode.getSingleIcon(action);
    window.show();

    for (QString const mode : { "day", "night" }) {
        SCOPED_TRACE(mode.toStdString());
        mode == "day" ? displayMode.switchToDayMode() : displayMode.switchToNightMode();
        // Processing events lets the newly applied style sheet repolish and repaint the widgets
        // before the window is grabbed.
        QApplication::processEvents();
        QImage const picture = window.grab().toImage();
        if (!qEnvironmentVariableIsEmpty("ZEVA_SCREENSHOT_DIR"))
            picture.save(QDir(qEnvironmentVariable("ZEVA_SCREENSHOT_DIR")).filePath("look_" + mode + ".png"));

        QRgb const background = mode == "day" ? DAY_BACKGROUND : NIGHT_BACKGROUND;
        QWidget const* central = window.centralWidget();
        QWidget const* group = central->findChild<QGroupBox*>();
        // A point 3 px left of the group box, half way down its height, lies outside the box. That
        // pixel must show the plain window background of the mode.
        EXPECT_EQ(picture.pixel(group->mapTo(&window, QPoint(-3, group->height() / 2))), background);

        QWidget const* header = central->findChild<QWidget*>("frame_morvaneBar");
        // Sampled 5 px from the bar's right edge and 2 px from its top. The fixed-width logo sits
        // at the left, so this point shows the bar's own gradient.
        QPoint const headerPoint = header->mapTo(&window, QPoint(header->width() - 5, 2));
        QColor const headerColour(picture.pixel(headerPoint));
        EXPECT_GT(headerColour.blue(), headerColour.red() + 60) << "the header bar carries its blue gradient";

        QWidget const* logo = central->findChild<QWidget*>("headerBar_logo");
        // Copies exactly the logo's rectangle. Of its 189 × 45 = 8505 pixels, more than 100 must
        // have a grey value above 200 for the logo to count as drawn.
        QImage const logoPicture = picture.copy(QRect(logo->mapTo(&window, QPoint(0, 0)), logo->size()));
        int whitish = 0;
        for (int y = 0; y < logoPicture.height(); ++y)
            for (int x = 0; x < logoPicture.width(); ++x)
                whitish += qGray(logoPicture.pixel(x, y)) > 200;
        EXPECT_GT(whitish, 100) << "the logo is drawn on the header";

        // Only named actions are checked, since icons are chosen by object name. Actions with no
        // name are skipped.
        for (QAction* action : window.findChildren<QAction*>()) {
            if (!action->objectName().isEmpty()) {
                EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            }
        }
    }
}

}
