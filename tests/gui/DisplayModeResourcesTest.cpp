// The images and style sheets the display modes need are all compiled into the viewer.
#include "DisplayMode.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList const MODES = { "day", "night" };

// The variants each mode's icon set must have: "" for the normal image, plus "disabled" and
// "selected".
struct IconVariants
{
    QString name;
    QStringList dayVariants;
    QStringList nightVariants;
};

// "" is the normal image; the others are the "_disabled_" and "_selected_" images.
QList<IconVariants> const ICON_TABLE = {
    { "cursorTool", { "" }, { "" } },         { "displayMode", { "" }, { "" } },
    { "extraWindow", { "" }, { "" } },        { "float", { "" }, { "" } },
    { "floatsHide", { "" }, { "" } },         { "floatsMinimize", { "", "disabled" }, { "", "disabled" } },
    { "floatsRestore", { "", "disabled" }, { "", "disabled" } },
    { "floatsShow", { "" }, { "" } },         { "fullScreen", { "" }, { "" } },
    { "help", { "" }, { "" } },               { "import", { "" }, { "" } },
    { "importData", { "" }, { "" } },         { "message", { "", "disabled" }, { "", "disabled" } },
    { "next", { "" }, { "" } },               { "opacity", { "", "disabled", "selected" }, { "", "selected" } },
    { "pause", { "" }, { "" } },              { "play", { "" }, { "" } },
    { "playSettings", { "" }, { "" } },       { "prev", { "" }, { "" } },
    { "productInfo", { "" }, { "" } },        { "settings", { "" }, { "" } },
    { "showIcons", { "" }, { "" } },          { "snapshot", { "" }, { "" } },
    { "snapshot_rec", { "" }, { "" } },       { "stop", { "" }, { "" } },
    { "visibility", { "", "disabled", "selected" }, { "", "disabled", "selected" } },
    { "visible", { "", "disabled" }, { "", "disabled" } },
};

// Builds a resource path. For example, ("opacity", "selected", "night") gives
// ":/icons/opacity_selected_night.png", and an empty variant with "play" and "day" gives
// ":/icons/play_day.png".
QString iconFile(QString const& name, QString const& variant, QString const& mode)
{
    return ":/icons/" + name + "_" + (variant.isEmpty() ? QString() : variant + "_") + mode + ".png";
}

QString readText(QString const& path)
{
    QFile file(path);
    // Returns an empty string when the file cannot be opened, so a missing sheet shows up as empty
    // text.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The sources the build writes both sheets from: one template and a palette per mode.
QString const STYLE_SOURCES = QStringLiteral(ZEVA_SOURCE_DIR "/src/gui/resources/");

// The template with every @NAME@ replaced by the NAME=value lines of the palette.
QString templateWithPalette(QString const& mode)
{
    // The palette is read line by line. Only lines of the form NAME=value, with NAME in capitals
    // and underscores, count, and every @NAME@ in the template is replaced by its value. For
    // example, a line "BG=#000000" turns each "@BG@" into "#000000". Any other line, such as a
    // blank or a comment, is ignored.
    QString sheet = readText(STYLE_SOURCES + "mode.qss.in");
    QRegularExpression const entry("^([A-Z_]+)=(.*)$");
    for (QString const& line : readText(STYLE_SOURCES + mode + ".palette").split('\n')) {
        QRegularExpressionMatch const match = entry.match(line);
        if (match.hasMatch())
            sheet.replace("@" + match.captured(1) + "@", match.captured(2));
    }
    return sheet;
}

QStringList imagesNamedIn(QString const& sheet)
{
    QStringList paths;
    // Captures everything between "url(" and the next ")", so any quotes inside the brackets stay
    // part of the path.
    QRegularExpressionMatchIterator it = QRegularExpression(R"(url\(([^)]+)\))").globalMatch(sheet);
    while (it.hasNext())
        paths << it.next().captured(1);
    return paths;
}

class DisplayModeResourcesTest : public ::testing::Test
{
protected:
    // The resources are initialised once for the whole suite. Clearing the app's style sheet after
    // each test keeps a mode applied in one test out of the next.
    static void SetUpTestSuite() { initDisplayModeResources(); }
    void TearDown() override { qApp->setStyleSheet(QString()); }
};

// All three variants are tried for every icon and mode, and each must load exactly when the table
// lists it. A stray extra file fails just as a missing one does.
TEST_F(DisplayModeResourcesTest, EveryIconOfTheTableExistsAndNoOtherVariant)
{
    for (IconVariants const& icon : ICON_TABLE) {
        for (QString const& mode : MODES) {
            QStringList const& variants = mode == "day" ? icon.dayVariants : icon.nightVariants;
            for (QString const variant : { "", "disabled", "selected" }) {
                QString const path = iconFile(icon.name, variant, mode);
                SCOPED_TRACE(path.toStdString());
                QImage const image(path);
                EXPECT_EQ(!image.isNull(), variants.contains(variant));
            }
        }
    }
}

TEST_F(DisplayModeResourcesTest, EveryImageNamedInTheSheetsExists)
{
    for (QString const& mode : MODES) {
        QString const sheet = readText(":/" + mode + "_mode.qss");
        ASSERT_FALSE(sheet.isEmpty()) << mode.toStdString();
        QStringList const paths = imagesNamedIn(sheet);
        // More than 40 url() references are required, so a sheet reduced to a stub fails even if
        // its few images exist.
        EXPECT_GT(paths.size(), 40) << "the sheet styles arrows, marks, branches and grips";
        for (QString const& path : paths)
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
    }
}

TEST_F(DisplayModeResourcesTest, ViewerImagesOutsideTheIconTableExist)
{
    for (QString const path : { ":/icons/zeva3d_application_icon_24px.png", ":/icons/splash_screen.png",
                                ":/icons/play_day.png", ":/icons/pause_day.png", ":/icons/play_night.png",
                                ":/icons/pause_night.png", ":/icons/headerBar_logo_night.png" }) {
        QImage const image(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
    }
    EXPECT_EQ(QImage(":/icons/zeva3d_application_icon_24px.png").size(), QSize(24, 24));
    // The day logo must be exactly 189 × 45, the size the header's logo widget is fixed to in the
    // look test.
    EXPECT_EQ(QImage(":/icons/headerBar_logo_day.png").size(), QSize(189, 45));
}

TEST_F(DisplayModeResourcesTest, EachSheetUsesItsOwnModeImagesExceptSortArrowsAndLogo)
{
    QStringList const sharedDayImages = { ":/icons/arrow_down_day.png", ":/icons/arrow_up_day.png",
                                          ":/icons/headerBar_logo_day.png" };
    for (QString const& path : imagesNamedIn(readText(":/day_mode.qss")))
        EXPECT_TRUE(path.endsWith("_day.png")) << path.toStdString();
    for (QString const& path : imagesNamedIn(readText(":/night_mode.qss")))
        EXPECT_TRUE(path.endsWith("_night.png") || sharedDayImages.contains(path)) << path.toStdString();

    QString const night = readText(":/night_mode.qss");
    int const headerArrowsAt = night.indexOf("QHeaderView::down-arrow");
    // The first "arrow_down_day.png" in the night sheet must be the first one at or after the
    // header's down-arrow rule. So no earlier rule may use it.
    EXPECT_EQ(night.indexOf("arrow_down_day.png"), night.indexOf("arrow_down_day.png", headerArrowsAt))
        << "the night sheet takes only the header's sort arrows from the day set";
}

TEST_F(DisplayModeResourcesTest, SheetsAreParallelRuleByRule)
{
    QRegularExpression const colour("#[0-9a-fA-F]{6}");
    // Every six-digit colour becomes one placeholder and the night image suffix and title become
    // the day ones. The two sheets must then match exactly, so they can differ only in colours,
    // image names and title, and the second check requires that they do differ.
    auto normalised = [&](QString sheet) {
        return sheet.replace(colour, "#colour").replace("_night.png", "_day.png").replace("NIGHT MODE", "DAY MODE");
    };
    QString const day = readText(":/day_mode.qss");
    QString const night = readText(":/night_mode.qss");
    EXPECT_EQ(normalised(day), normalised(night));
    EXPECT_NE(day, night);
}

TEST_F(DisplayModeResourcesTest, EachSheetIsTheTemplateWithItsPaletteRuleByRule)
{
    for (QString const& mode : MODES) {
        SCOPED_TRACE(mode.toStdString());
        QString const expected = templateWithPalette(mode);
        EXPECT_FALSE(expected.contains('@')) << "a name of the template has no value in the palette";
        // Each piece ends with a rule's closing brace: the comments and the rule before it.
        QStringList const expectedRules = expected.split('}');
        QStringList const rules = readText(":/" + mode + "_mode.qss").split('}');
        // At least 101 pieces are required, so two empty or truncated sheets cannot pass by
        // matching each other.
        ASSERT_GT(expectedRules.size(), 100) << "the template styles every kind of control";
        ASSERT_EQ(rules.size(), expectedRules.size());
        for (int i = 0; i < rules.size(); ++i)
            EXPECT_EQ(rules[i].toStdString(), expectedRules[i].toStdString()) << "rule " << i;
    }
}

TEST_F(DisplayModeResourcesTest, SheetsOpenWithTheirTitleAndVersion)
{
    for (QString const& mode : MODES) {
        // Keeps the text before the first comment close, which is the sheet's opening comment.
        QString const header = readText(":/" + mode + "_mode.qss").section("*/", 0, 0);
        EXPECT_TRUE(header.contains("MORVANE QT STYLE SHEET || " + mode.toUpper() + " MODE")) << mode.toStdString();
        EXPECT_TRUE(header.contains("Version: 0.0.46")) << mode.toStdString();
    }
}

TEST_F(DisplayModeResourcesTest, KeyColoursOfEachMode)
{
    // Each rule is given with its brace on the next line, matching how the sheets lay out a rule's
    // selector. Only the text from the first match of the rule up to its closing brace is searched
    // for the declaration.
    struct KeyColour { QString mode; QString rule; QString declaration; };
    KeyColour const colours[] = {
        { "day", "QWidget\n{", "color: #333333;" },
        { "night", "QWidget\n{", "color: #c0d7f0;" },
        { "day", "QMainWindow\n{", "background-color: #ffffff;" },
        { "night", "QMainWindow\n{", "background-color: #000f20;" },
        { "day", "QGroupBox::title\n{", "color: #009ac8;" },
        { "night", "QGroupBox::title\n{", "color: #009ac8;" },
        { "day", "QProgressBar::chunk\n{", "background-color: #009ac8;" },
        { "night", "QProgressBar::chunk\n{", "background-color: #77aede;" },
        { "day", "#frame_morvaneBar\n{", "stop: 0 #009AC8, stop: 1 #00728F" },
        { "night", "#frame_morvaneBar\n{", "stop: 0 #00728F, stop: 1 #003F53" },
    };
    for (KeyColour const& c : colours) {
        QString const sheet = readText(":/" + c.mode + "_mode.qss");
        int const ruleAt = sheet.indexOf(c.rule);
        ASSERT_GE(ruleAt, 0) << c.rule.toStdString();
        QString const body = sheet.mid(ruleAt, sheet.indexOf('}', ruleAt) - ruleAt);
        EXPECT_TRUE(body.contains(c.declaration)) << c.mode.toStdString() << " " << c.rule.toStdString();
    }
}

TEST_F(DisplayModeResourcesTest, WidgetsGetVerdanaOrTheInstalledFallback)
{
    DisplayMode displayMode;
    displayMode.switchToDayMode();
    QLabel label("Radar site:");
    // Polishing applies the day sheet to the label. QFontInfo then reports the family actually
    // resolved, which falls back when the requested one is not installed.
    label.ensurePolished();
    QString const family = QFontInfo(label.font()).family();
    EXPECT_TRUE(family == "Verdana" || family == "DejaVu Sans") << family.toStdString();
}

}
