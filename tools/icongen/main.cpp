// Draws every image of the viewer's resource files into one folder: the mode-dependent icons of actions
// and buttons, the images the style sheets use, the application icons and the splash screen.
// Usage: zevaicongen <output folder> <version>
#include "BrandPainter.h"
#include "DecorationPainter.h"
#include "GlyphPainter.h"
#include "IconColors.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

// Action and button icons are drawn at twice the 16-pixel size they are mostly shown at, so they stay
// sharp where they are shown larger.
int const GLYPH_SIZE = 32;
// One application icon file is written per size, named by its pixel size.
int const APPLICATION_ICON_SIZES[] = { 16, 24, 32, 48, 64, 128, 256 };

// Marks which extra images a glyph gets per mode. Each name must be a GlyphPainter table name, or
// the extra image renders fully transparent.
struct GlyphVariants
{
    QString name;
    bool disabledDay;
    bool disabledNight;
    bool selected;
};

// For example opacity gets a disabled image only in day mode and a selected image in both modes.
GlyphVariants const GLYPH_VARIANTS[] = {
    { "floatsMinimize", true, true, false },
    { "floatsRestore", true, true, false },
    { "message", true, true, false },
    { "opacity", true, false, true },
    { "visibility", true, true, true },
    { "visible", true, true, false },
};

// Each mode writes its own full set of images, suffixed with the mode name.
QStringList const MODES = { "day", "night" };

// Records any failed write but keeps going, so every writable file is still produced. main reads
// failed() at the end.
class ImageWriter
{
public:
    explicit ImageWriter(QString const& folder) : _folder(folder) {}

    void write(QString const& fileName, QImage const& image)
    {
        QString const path = _folder.filePath(fileName);
        // The format is given explicitly, so PNG is written regardless of how the file name ends.
        if (!image.save(path, "PNG")) {
            QTextStream(stderr) << "zevaicongen: cannot write " << path << "\n";
            _failed = true;
        }
    }

    // The normal, "_disabled_" and "_selected_" images of a name follow one pattern in every mode.
    void writeVariant(QString const& name, QString const& variant, QString const& mode, QImage const& image)
    {
        // visibility with variant disabled in night mode becomes visibility_disabled_night.png. An
        // empty variant gives visibility_night.png.
        write(name + "_" + (variant.isEmpty() ? QString() : variant + "_") + mode + ".png", image);
    }

    bool failed() const { return _failed; }

private:
    QDir _folder;
    bool _failed = false;
};

void writeGlyphs(ImageWriter& writer, QString const& mode)
{
    // Each painter gets both the colours and the variant, because glyphs such as the eye also
    // branch on the variant itself.
    GlyphPainter const normal(IconColors::forMode(mode, IconColors::Normal), IconColors::Normal);
    GlyphPainter const disabled(IconColors::forMode(mode, IconColors::Disabled), IconColors::Disabled);
    GlyphPainter const selected(IconColors::forMode(mode, IconColors::Selected), IconColors::Selected);
    for (QString const& name : GlyphPainter::glyphNames())
        writer.writeVariant(name, QString(), mode, normal.render(name, GLYPH_SIZE));
    for (GlyphVariants const& glyph : GLYPH_VARIANTS) {
        // The day or night flag of the entry decides whether a disabled image is written in this
        // mode.
        if (mode == "day" ? glyph.disabledDay : glyph.disabledNight)
            writer.writeVariant(glyph.name, "disabled", mode, disabled.render(glyph.name, GLYPH_SIZE));
        if (glyph.selected)
            writer.writeVariant(glyph.name, "selected", mode, selected.render(glyph.name, GLYPH_SIZE));
    }
}

// Arrows, spin arrows and marks each have a plain and a "_disabled_" image.
void writeControlDecorations(ImageWriter& writer, QString const& mode)
{
    struct Ink { QString variant; IconColors::Variant colors; };
    // Two passes give each decoration a plain image in normal ink and a disabled image in disabled
    // ink.
    for (Ink const& ink : { Ink{ QString(), IconColors::Normal }, Ink{ "disabled", IconColors::Disabled } }) {
        DecorationPainter const painter(IconColors::forMode(mode, ink.colors).ink);
        writer.writeVariant("arrow_up", ink.variant, mode, painter.arrow(DecorationPainter::Up));
        writer.writeVariant("arrow_down", ink.variant, mode, painter.arrow(DecorationPainter::Down));
        writer.writeVariant("arrow_left", ink.variant, mode, painter.arrow(DecorationPainter::Left));
        writer.writeVariant("arrow_right", ink.variant, mode, painter.arrow(DecorationPainter::Right));
        writer.writeVariant("spin_up", ink.variant, mode, painter.spinArrow(DecorationPainter::Up));
        writer.writeVariant("spin_down", ink.variant, mode, painter.spinArrow(DecorationPainter::Down));
        writer.writeVariant("checked", ink.variant, mode, painter.checkMark());
        writer.writeVariant("radio_checked", ink.variant, mode, painter.radioMark());
    }
}

void writeViewDecorations(ImageWriter& writer, QString const& mode)
{
    // Tree lines and splitter grips take fixed colours per mode instead of IconColors. Only the
    // branch arrows use the normal ink.
    bool const night = mode == "night";
    DecorationPainter const arrows(IconColors::forMode(mode, IconColors::Normal).ink);
    writer.writeVariant("branch_arrow_down", QString(), mode, arrows.branchArrow(DecorationPainter::Down));
    writer.writeVariant("branch_arrow_left", QString(), mode, arrows.branchArrow(DecorationPainter::Left));
    writer.writeVariant("branch_arrow_right", QString(), mode, arrows.branchArrow(DecorationPainter::Right));

    DecorationPainter const lines(night ? QColor("#2a5078") : QColor("#b5b5b5"));
    // branch_end stops the vertical line at the middle, branch_more runs it to the bottom edge,
    // and branch_vline has no stub to the right.
    writer.writeVariant("branch_end", QString(), mode, lines.branchLines(false, true));
    writer.writeVariant("branch_more", QString(), mode, lines.branchLines(true, true));
    writer.writeVariant("branch_vline", QString(), mode, lines.branchLines(true, false));

    DecorationPainter const grips(night ? QColor("#3f6d99") : QColor("#85a7cc"));
    writer.writeVariant("splitter_handle_horizontal", QString(), mode, grips.splitterGrip(Qt::Horizontal));
    writer.writeVariant("splitter_handle_vertical", QString(), mode, grips.splitterGrip(Qt::Vertical));
}

void writeBrand(ImageWriter& writer, QString const& version)
{
    BrandPainter const brand;
    // There is one header logo per mode. The given colour inks both the emblem and the text.
    writer.write("headerBar_logo_day.png", brand.headerLogo(Qt::white));
    writer.write("headerBar_logo_night.png", brand.headerLogo(QColor("#c0d7f0")));
    for (int size : APPLICATION_ICON_SIZES)
        writer.write(QString("zeva3d_application_icon_%1px.png").arg(size), brand.applicationIcon(size));
    // The splash screen is written once, not per mode, and shows the version passed on the command
    // line.
    writer.write("splash_screen.png", brand.splashScreen(version));
}

}

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the tool can run without a display. A value the user
    // has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is created before drawing, which needs it for fonts and text.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zevaicongen <output folder> <version>\n");
        // Exits with 2 for wrong usage and 1 for a folder or write failure.
        return 2;
    }
    // fromLocal8Bit decodes the argument from the local encoding.
    QString const folder = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "zevaicongen: cannot create %s\n", argv[1]);
        return 1;
    }
    ImageWriter writer(folder);
    for (QString const& mode : MODES) {
        writeGlyphs(writer, mode);
        writeControlDecorations(writer, mode);
        writeViewDecorations(writer, mode);
    }
    writeBrand(writer, QString::fromLocal8Bit(argv[2]));
    // Returns nonzero if any single image failed to save, even though the rest were written.
    return writer.failed() ? 1 : 0;
}
