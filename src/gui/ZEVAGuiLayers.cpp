// Main window: layer controls bound to the current display state.
#include "ZEVAGui.h"

#include "ZEVALog.h"

#include <QVector>

namespace {

// One row of the layer pane: the display-state entry, the group it belongs to (a group belongs to
// itself), its visible button and opacity slider.
struct LayerRow
{
    // The display-state key of this row's layer or group.
    int key;
    // Equal to key for a group row; layerButtonClicked relies on this to tell groups from members.
    int groupKey;
    QPushButton* button;
    QSlider* slider;
    // Prefix for the debug line; "on" or "off" is appended, hence the trailing space.
    char const* debugText;
};

// In the order in which the display state is copied into the controls.
QVector<LayerRow> layerRows(ZEVAGUI const& window)
{
    // A fresh list is built on each call from the window's current widget pointers, groups listed
    // before their members.
    typedef ZEVADisplayState S;
    return {
        { S::GROUP_RADAR, S::GROUP_RADAR, window.pushButton_RadarLayersVisible, window.horizontalSlider_RadarGroup,
          "Radar layers visibility " },
        { S::LAYER_OUTLINE, S::GROUP_RADAR, window.pushButton_OutlineVisible, window.horizontalSlider_Outline,
          "Outline visibility " },
        { S::LAYER_3DPRODUCT, S::GROUP_RADAR, window.pushButton_3DProductVisible, window.horizontalSlider_3DProduct,
          "3D product visibility " },
        { S::LAYER_2DPRODUCT, S::GROUP_RADAR, window.pushButton_2DProductVisible, window.horizontalSlider_2DProduct,
          "2D product visibility " },
        { S::GROUP_GEO, S::GROUP_GEO, window.pushButton_GEOLayersVisible, window.horizontalSlider_GEOGroup,
          "Geo visibility " },
        { S::LAYER_TERRAIN, S::GROUP_GEO, window.pushButton_3DTerrainVisible, window.horizontalSlider_3DTerrain,
          "Terrain visibility " },
        { S::LAYER_LATLONGRID, S::GROUP_GEO, window.pushButton_LatLonGridVisible, window.horizontalSlider_LatLonGrid,
          "Lat/lon grid visibility " },
        { S::LAYER_RANGERINGS, S::GROUP_GEO, window.pushButton_RangeRingsVisible, window.horizontalSlider_RangeRings,
          "Range rings visibility " },
        { S::LAYER_GEOLABELS, S::GROUP_GEO, window.pushButton_LandmarksVisible, window.horizontalSlider_Landmarks,
          "Landmarks visibility " },
    };
}

// Linear search by key; an unknown key asserts in debug builds and otherwise gives a row with all
// fields zero or null.
LayerRow layerRow(ZEVAGUI const& window, int key)
{
    for (LayerRow const& row : layerRows(window)) {
        if (row.key == key)
            return row;
    }
    Q_ASSERT_X(false, "layerRow", "no row for the layer key");
    return LayerRow();
}

}

// Each visibility button forwards its own display-state key to layerButtonClicked.
void ZEVAGUI::on_pushButton_RadarLayersVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::GROUP_RADAR, checked);
}

void ZEVAGUI::on_pushButton_OutlineVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_OUTLINE, checked);
}

void ZEVAGUI::on_pushButton_3DProductVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_3DPRODUCT, checked);
}

void ZEVAGUI::on_pushButton_2DProductVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_2DPRODUCT, checked);
}

void ZEVAGUI::on_pushButton_GEOLayersVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::GROUP_GEO, checked);
}

void ZEVAGUI::on_pushButton_3DTerrainVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_TERRAIN, checked);
}

void ZEVAGUI::on_pushButton_LatLonGridVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_LATLONGRID, checked);
}

void ZEVAGUI::on_pushButton_RangeRingsVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_RANGERINGS, checked);
}

void ZEVAGUI::on_pushButton_LandmarksVisible_clicked(bool checked)
{
    layerButtonClicked(ZEVADisplayState::LAYER_GEOLABELS, checked);
}

// A group button switches every member alike; a member switched on switches its group on, one
// switched off leaves the group as it is.
void ZEVAGUI::layerButtonClicked(int key, bool checked)
{
    LayerRow row = layerRow(*this, key);
    ZEVALog::Instance()->logDebug(row.debugText + QString(checked ? "on" : "off"));
    // A group row switches itself and all its members to the clicked state.
    if (row.key == row.groupKey) {
        toggleGroup(key, checked);
    } else {
        toggleLayer(key, checked);
        LayerRow group = layerRow(*this, row.groupKey);
        // Example: group off and a member switched on gives groupOn true; group on and a member
        // switched off leaves the group on.
        bool groupOn = group.button->isChecked() || checked;
        ZEVADisplayGroup::Ptr entry = _currentDisplayState->getGroup(row.groupKey);
        Q_ASSERT(entry);
        entry->setVisible(groupOn);
        group.button->setChecked(groupOn);
    }
    // Index 0 is "Custom": any manual change leaves the chosen preset behind.
    comboBox_displayState->setCurrentIndex(0);
    updateVisualization(false);
}

void ZEVAGUI::toggleGroup(int key, bool on)
{
    ZEVADisplayGroup::Ptr group = _currentDisplayState->getGroup(key);
    Q_ASSERT(group);
    group->setVisible(on);
    layerRow(*this, key).button->setChecked(on);
    // Members are the rows with this group key, skipping the group row itself.
    for (LayerRow const& row : layerRows(*this)) {
        if (row.groupKey == key && row.key != key)
            toggleLayer(row.key, on);
    }
}

// Sets one layer's visibility in the current display state and its button to match, without
// touching its group.
void ZEVAGUI::toggleLayer(int key, bool on)
{
    ZEVADisplayLayer::Ptr layer = _currentDisplayState->getLayer(key);
    Q_ASSERT(layer);
    layer->setVisible(on);
    layerRow(*this, key).button->setChecked(on);
}

// Entries the display state lacks leave their rows as they are.
void ZEVAGUI::updateGUIGroups()
{
    ZEVALog::Instance()->logDebug(" ZEVAGUI::updateGUIGroups() called.");
    for (LayerRow const& row : layerRows(*this)) {
        // Group keys are looked up through getLayer too, so group rows get their opacity and
        // visibility the same way as layers.
        ZEVADisplayLayer::Ptr entry = _currentDisplayState->getLayer(row.key);
        if (!entry)
            continue;
        row.slider->setValue(entry->getOpacity());
        row.button->setChecked(entry->isVisible());
    }
    // Animation controls are refreshed and the scene rendered once all rows are set.
    updateAnimControls();
    _renderer->render();
    ZEVALog::Instance()->logDebug(" ZEVAGUI::updateGUIGroups() finished.");
}
