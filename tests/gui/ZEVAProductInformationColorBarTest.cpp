// The vertical colour bar of the product information window, as drawn on screen (needs an X
// display: the tests run under Xvfb). Also leaves pictures of the whole window in
// test-pictures/ for a person to look at.
#include "ZEVAProductInformationTestSupport.h"

#include <QDir>
#include <QImage>
#include <QSurfaceFormat>

#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

using namespace ProductInformationTestSupport;

namespace {

// Share of the picture's pixels of a clear hue (not white, grey or black).
double colouredShare(QImage const& picture)
{
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor(picture.pixel(x, y)).hsvSaturation() > 100)
                ++coloured;
    return double(coloured) / (picture.width() * picture.height());
}

// Share of the picture's pixels that are not the white background.
double drawnShare(QImage const& picture)
{
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (QColor(picture.pixel(x, y)).lightness() < 230)
                ++drawn;
    return double(drawn) / (picture.width() * picture.height());
}

// The bar is drawn through Qt's OpenGL context, which the offscreen platform does not offer: this
// suite runs on the X display, set before the shared test main creates the application.
bool const runsOnX = qputenv("QT_QPA_PLATFORM", "xcb");

class ProductInformationColorBarTest : public ProductInformationTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(runsOnX);
        QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
        ProductInformationTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        ProductInformationTest::SetUp();
        QSettings().setValue("DIALOG/productinfoexpanded", true);
        _dialog.reset(new ZEVAProductInformationDialog(nullptr, &_parent));
        _controls.reset(new Controls(*_dialog));
        _dialog->showDialog();
    }

    void TearDown() override { _dialog.reset(); }

    void show(ZEVADataFrame::CPtr frame)
    {
        _parent.frame = frame;
        _dialog->updateValues();
    }

    vtkRenderer* colorBarRenderer() const
    {
        return _controls->colorBar->renderWindow()->GetRenderers()->GetFirstRenderer();
    }

    FakeDialogParent _parent;
    std::unique_ptr<ZEVAProductInformationDialog> _dialog;
    std::unique_ptr<Controls> _controls;
};

TEST_F(ProductInformationColorBarTest, BarShowsTheScaleOfTheShownQuantity)
{
    struct Case
    {
        char const* name;
        ZEVADataFrame::CPtr frame;
        QString scale;
        bool coloured;
    };
    Case const cases[] = {
        { "no-data", ZEVADataFrame::CPtr(), "Fixed", false },
        { "reflectivity", _reflectivity, "Default", true },
        { "reflectivity-grey", _reflectivity, "Grey", false },
        { "velocity", _velocity, "Default", true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.frame);
        _controls->colormapCombo->setCurrentText(c.scale);
        ASSERT_EQ(c.scale, _dialog->getColormap()->getName());

        QImage const bar = _controls->colorBar->grabFramebuffer();
        ASSERT_FALSE(bar.isNull());
        EXPECT_GT(drawnShare(bar), 0.2) << "the bar covers much of the view";
        if (c.coloured)
            EXPECT_GT(colouredShare(bar), 0.1);
        else
            EXPECT_LT(colouredShare(bar), 0.01);

        QDir().mkpath("test-pictures");
        QString const picture = QDir("test-pictures").absoluteFilePath(QString("product-information-%1.png").arg(c.name));
        EXPECT_TRUE(_dialog->grab().save(picture)) << picture.toStdString();
    }
}

TEST_F(ProductInformationColorBarTest, RedrawingKeepsOneBarOnWhite)
{
    for (int i = 0; i < 10; ++i) {
        show(i % 2 ? _velocity : _reflectivity);
        _controls->colormapCombo->setCurrentText(i % 3 ? "Grey" : "Default");
    }
    vtkRenderer* renderer = colorBarRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(1, _controls->colorBar->renderWindow()->GetRenderers()->GetNumberOfItems());
    EXPECT_EQ(1, renderer->GetViewProps()->GetNumberOfItems());
    double const* background = renderer->GetBackground();
    EXPECT_EQ((std::vector<double>{ 1.0, 1.0, 1.0 }), std::vector<double>(background, background + 3));
}

}
