// Writes a sample data set of one radar site: 3D CAPPI volumes and 2D MAX and SRI products of a
// synthetic storm, every few minutes up to a given end time.
#include "SampleData.h"
#include "SampleTerrain.h"
#include "ServiceSandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

bool parseGrid(QString const& text, SampleData::SampleDataSet& set)
{
    // The anchored pattern allows no sign or spaces. A digit run too long for int makes toInt
    // return 0, which the checks below reject.
    QRegularExpressionMatch const match = QRegularExpression("^(\\d+)x(\\d+)x(\\d+)$").match(text);
    if (!match.hasMatch())
        return false;
    set.xPoints = match.captured(1).toInt();
    set.yPoints = match.captured(2).toInt();
    set.zPoints = match.captured(3).toInt();
    // X and Y must be at least 1 and Z at least 2. Fields that were already filled stay set even
    // when the check fails.
    return set.xPoints > 0 && set.yPoints > 0 && set.zPoints > 1;
}

bool parsePositive(QString const& text, int& value)
{
    bool ok = false;
    int const parsed = text.toInt(&ok);
    // Zero, negative and non-numeric text are rejected, and value is left unchanged.
    if (!ok || parsed < 1)
        return false;
    value = parsed;
    return true;
}

bool parseDegrees(QString const& text, double limit, double& value)
{
    bool ok = false;
    double const parsed = text.toDouble(&ok);
    // Both limits are inclusive, so 90 and -180 are accepted.
    if (!ok || parsed < -limit || parsed > limit)
        return false;
    value = parsed;
    return true;
}

// The background service of the demonstration: pictures of 1600 x 1200 with the SRI product, seen
// from the stored view angle when one is named.
bool writeSandbox(QString const& folder, QString const& account, QString const& viewAngleName, double halfDiagonalM)
{
    ServiceSandbox::Background background;
    background.width = 1600;
    background.height = 1200;
    background.product2d = "SRI";
    QString preset;
    if (!viewAngleName.isEmpty()) {
        // From the south-west, 35 degrees above the horizon, far enough to see the whole grid.
        double const distance = 3.2 * halfDiagonalM;
        double const elevation = 35.0 * M_PI / 180.0;
        double const ground = distance * std::cos(elevation) * M_SQRT1_2;
        double const position[3] = { -ground, -ground, distance * std::sin(elevation) };
        // The direction is the negated position, so the camera looks straight back at the origin.
        double const direction[3] = { -position[0], -position[1], -position[2] };
        preset = ServiceSandbox::viewAnglePreset(viewAngleName, position, direction);
        background.viewAngle = viewAngleName;
    }
    // The folder is made absolute because the sandbox writes its paths into settings files that
    // are read from elsewhere.
    return ServiceSandbox(QDir(folder).absolutePath(), account).create(background, preset);
}

int fail(QString const& message)
{
    // The message goes to stderr with the program name; the returned 1 becomes main's exit status.
    QTextStream(stderr) << "zevasampledata-gen: " << message << '\n';
    return 1;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("zevasampledata-gen");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes radar product files of a synthetic storm: CAPPI volumes of reflectivity (Z) and radial "
        "velocity (V) into the 3D directory, MAX and SRI products into the 2D directory.");
    parser.addHelpOption();
    parser.addPositionalArgument("folder", "Output folder; the products go to its subfolders 3d and 2d.", "[folder]");
    QCommandLineOption const dir3d("dir3d", "3D product directory (default <folder>/3d).", "dir");
    QCommandLineOption const dir2d("dir2d", "2D product directory (default <folder>/2d).", "dir");
    QCommandLineOption const site("site", "Site name (default KORPPOO).", "name", "KORPPOO");
    QCommandLineOption const lat("lat", "Site latitude in degrees (default 60.1285).", "degrees", "60.1285");
    QCommandLineOption const lon("lon", "Site longitude in degrees (default 21.6434).", "degrees", "21.6434");
    QCommandLineOption const grid("grid", "Grid points XxYxZ of the volumes (default 250x250x15).", "XxYxZ", "250x250x15");
    QCommandLineOption const spacing("spacing", "Horizontal grid spacing in metres (default 1000).", "metres", "1000");
    QCommandLineOption const zspacing("zspacing", "Vertical grid spacing in metres (default 1000).", "metres", "1000");
    QCommandLineOption const count("count", "Number of moments (default 25).", "n", "25");
    QCommandLineOption const interval("interval", "Minutes between moments (default 5).", "minutes", "5");
    QCommandLineOption const end("end", "Time of the last moment, UTC, as yyyy-MM-ddThh:mm:ss (default now, "
                                        "rounded down to the interval).", "time");
    QCommandLineOption const seed("seed", "Storm seed (default 1).", "n", "1");
    QCommandLineOption const broken("broken", "Also write one broken file of each kind into this directory.", "dir");
    QCommandLineOption const sandbox("sandbox", "Also write a background service of its own into the folder: "
                                                "account, system configuration, settings, directories.", "account");
    QCommandLineOption const viewAngle("viewangle", "With --sandbox: store a view from the south-west under this name "
                                                    "and let the service use it.", "name");
    parser.addOptions({ dir3d, dir2d, site, lat, lon, grid, spacing, zspacing, count, interval, end, seed, broken,
                        sandbox, viewAngle });
    parser.process(app);

    QStringList const positional = parser.positionalArguments();
    // A single optional folder defaults to the current directory.
    if (positional.size() > 1)
        return fail("at most one output folder");
    QString const folder = positional.isEmpty() ? QString(".") : positional.first();

    SampleData::SampleDataSet set;
    set.dir3d = parser.isSet(dir3d) ? parser.value(dir3d) : QDir(folder).filePath("3d");
    set.dir2d = parser.isSet(dir2d) ? parser.value(dir2d) : QDir(folder).filePath("2d");
    set.site = parser.value(site);
    // A whitespace-only name is rejected, but the length limit counts the untrimmed text.
    if (set.site.trimmed().isEmpty() || set.site.size() > 16)
        return fail("the site name needs 1 to 16 characters");
    if (!parseDegrees(parser.value(lat), 90.0, set.siteLatitude) || !parseDegrees(parser.value(lon), 180.0, set.siteLongitude))
        return fail("latitude must lie in [-90, 90] and longitude in [-180, 180]");
    if (!parseGrid(parser.value(grid), set))
        return fail("grid must be XxYxZ with Z at least 2, such as 250x250x15");
    if (!parsePositive(parser.value(spacing), set.horizontalSpacingM) || !parsePositive(parser.value(zspacing), set.verticalSpacingM))
        return fail("spacings must be positive whole metres");
    if (!parsePositive(parser.value(count), set.count) || !parsePositive(parser.value(interval), set.intervalMinutes))
        return fail("count and interval must be positive");
    int seedValue = 1;
    // The seed must be at least 1, so 0 cannot be chosen.
    if (!parsePositive(parser.value(seed), seedValue))
        return fail("seed must be positive");
    set.stormSeed = static_cast<std::uint32_t>(seedValue);
    if (parser.isSet(end)) {
        set.endTime = QDateTime::fromString(parser.value(end), Qt::ISODate);
        // The parsed wall-clock reading is re-labelled as UTC; the validity check comes after this
        // step.
        set.endTime.setTimeSpec(Qt::UTC);
        if (!set.endTime.isValid())
            return fail("end time must be yyyy-MM-ddThh:mm:ss");
    }

    QStringList written;
    QString error;
    // Products, terrain, broken files and the sandbox are written in this order and share one
    // written list and one error text; the first failure ends the run.
    if (!SampleData::writeSampleDataSet(set, &written, &error))
        return fail(error);
    // Terrain tiles under the whole grid into <folder>/geo and the landmark file into <folder>.
    double const halfDiagonalM = set.halfDiagonalM();
    // The half-diagonal is used as the terrain cover radius, so the tiles lie under the whole
    // grid. The same value sets the camera distance of the sandbox view.
    if (!SampleTerrain::writeSampleTerrain(QDir(folder).filePath("geo"), folder, set.siteLatitude,
                                           set.siteLongitude, &written, &error, halfDiagonalM))
        return fail(error);
    if (parser.isSet(broken)) {
        for (SampleData::BrokenKind kind : SampleData::allBrokenKinds()) {
            // Each broken file starts from a small 20 x 20 x 3 product with the run's site name
            // and is named BRK followed by the kind.
            SampleData::SampleProduct sampleFile;
            sampleFile.site = set.site;
            sampleFile.xPoints = 20;
            sampleFile.yPoints = 20;
            sampleFile.zPoints = 3;
            QString const path = QDir(parser.value(broken)).filePath("BRK" + SampleData::brokenKindName(kind) + ".prd");
            if (!SampleData::writeBrokenFile(path, kind, sampleFile, &error))
                return fail(error);
            written << path;
        }
    }
    if (parser.isSet(sandbox) && !writeSandbox(folder, parser.value(sandbox), parser.value(viewAngle), halfDiagonalM))
        return fail("cannot write the service sandbox into " + folder);
    // The count includes terrain, landmark and broken files, though only the two product
    // directories are named.
    QTextStream(stdout) << "Wrote " << written.size() << " files to " << QDir(set.dir3d).absolutePath() << " and "
                        << QDir(set.dir2d).absolutePath() << '\n';
    return 0;
}
