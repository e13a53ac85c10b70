// Main window: tool windows.
#include "ZEVAGui.h"

#include "ZEVACursorToolDialog.h"
#include "ZEVALog.h"
#include "ZEVAProductInformationDialog.h"

void ZEVAGUI::updateToolDialogs()
{
    ZEVALog::Instance()->logDebug("ZEVAGUI::updateToolDialogs() called.");
    if (_productInformation)
        _productInformation->updateValues();
    if (_cursorTool && _cursorTool->dialogVisible())
        _cursorTool->updateValues();
    ZEVALog::Instance()->logDebug("ZEVAGUI::updateToolDialogs() finished.");
}
