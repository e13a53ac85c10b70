// Main window: the product information window, the cursor tool and the extra window.
#include "ZEVAGui.h"

#include "ZEVACursorToolDialog.h"
#include "ZEVADoubleModeDialog.h"
#include "ZEVAGeneralSettingsDialog.h"
#include "ZEVALog.h"
#include "ZEVAProductInformationDialog.h"

namespace {

// Shows and hides the tool windows from their toggle actions, keeping each action's checked mark
// in line with its window. It also feeds the windows the shown data: cursor moves from the point
// widget, product setting edits applied to the sequence, and the colormap and VTK data set of the
// shown visualization. STATUS_SECONDS is how long status messages from here stay up.
int const STATUS_SECONDS = 2;

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

}

void ZEVAGUI::on_productInfo_triggered()
{
    // The dialog's visibility, not the action's checked state, decides whether to show or hide it.
    if (_productInformation->isVisible()) {
        hideProductInfo();
    } else {
        productInfo->setChecked(true);
        _productInformation->showDialog();
    }
}

void ZEVAGUI::on_cursorTool_triggered()
{
    if (_cursorTool->isVisible()) {
        hideCursorTool();
    } else {
        cursorTool->setChecked(true);
        _cursorTool->showDialog();
        // The view is rendered after the cursor tool is shown or hidden, so the 3D view is redrawn
        // to match.
        _renderer->render();
    }
}

void ZEVAGUI::on_extraWindow_triggered()
{
    logDebug("opening extra window");
    if (_extraWindow->isVisible()) {
        hideExtraWindow();
    } else {
        showExtraWindow();
    }
}

void ZEVAGUI::showExtraWindow()
{
    // recordCamera runs before _currentDisplayState and _currentViewAngle are handed to the extra
    // window.
    recordCamera();
    _extraWindow->setData(_dataFrame, _currentDisplayState, _currentViewAngle);
    _extraWindow->showDialog();
    extraWindow->setChecked(true);
}

void ZEVAGUI::hideProductInfo()
{
    _productInformation->hideDialog();
    productInfo->setChecked(false);
}

void ZEVAGUI::hideCursorTool()
{
    _cursorTool->hideDialog();
    cursorTool->setChecked(false);
    _renderer->render();
}

void ZEVAGUI::hideExtraWindow()
{
    _extraWindow->hideDialog();
    extraWindow->setChecked(false);
}

void ZEVAGUI::hideSettings()
{
    _settingsDialog->setVisible(false);
    settings->setChecked(false);
}

void ZEVAGUI::updateToolDialogs()
{
    logDebug("ZEVAGUI::updateToolDialogs() called.");
    if (_productInformation)
        _productInformation->updateValues();
    // The cursor tool is refreshed only while visible; product information is refreshed whenever
    // it exists.
    if (_cursorTool && _cursorTool->isVisible())
        _cursorTool->updateValues();
    logDebug("ZEVAGUI::updateToolDialogs() finished.");
}

void ZEVAGUI::pointWidgetUpdated(ZEVAPointWidget*, ZEVAPoint3D const& point)
{
    if (!_cursorTool)
        return;
    _cursorTool->newCursorPosition(point);
    _cursorTool->updateValues();
}

void ZEVAGUI::applyProductInfo()
{
    logDebug("ZEVAGUI::applyProductInfo() called.");
    ZEVAProductSettings::CPtr edited = _productInformation->getProductSettings();
    ZEVAProductSettings::Ptr shown = _dataFrame ? _dataFrame->getProductSettings() : ZEVAProductSettings::Ptr();
    QStringList reasons;
    // Nothing is applied when no frame is shown or the edits match its settings; reasons collects
    // the differences for the history.
    if (shown && shown->hasChanged(edited, &reasons)) {
        // The frames reload their settings from the file: without a good save nothing would change.
        if (!edited->save()) {
            ZEVALog::Instance()->logHistory(tr("Product settings could not be saved."));
        } else {
            ZEVALog::Instance()->logStatus(tr("Product settings applied.."), STATUS_SECONDS);
            ZEVALog::Instance()->logHistory(tr("Product settings applied:"));
            ZEVALog::Instance()->logHistory(reasons);
            // The animation updates its frames' settings before the shown visualization is re-run
            // without forcing.
            _animation->updateProductSettings();
            updateVisualization(false);
        }
    } else {
        ZEVALog::Instance()->logStatus(tr("No changes to apply.."), STATUS_SECONDS);
    }
    logDebug("ZEVAGUI::applyProductInfo() finished.");
}

ZEVAColormap::CPtr ZEVAGUI::getCurrentColorMap() const
{
    Q_ASSERT(_productInformation);
    ZEVAColormap::CPtr colormap = _productInformation->getColormap();
    // Without a colormap from the dialog, a default-constructed one is returned, so callers never
    // get null.
    if (!colormap)
        colormap.reset(new ZEVAColormap());
    return colormap;
}

vtkSmartPointer<vtkDataSet> ZEVAGUI::getCurrentVTK3DDataSet() const
{
    if (ZEVAVisualization::Ptr const shown = _visualizations.activeVisualization())
        return shown->getVTKDataSet();
    // With nothing shown, an empty smart pointer is returned.
    logDebug("ZEVAGUI::getCurrentVTK3DDataSet(): Current VTK data set not found.");
    return vtkSmartPointer<vtkDataSet>();
}
