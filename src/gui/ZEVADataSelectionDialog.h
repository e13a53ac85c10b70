#ifndef ZEVADATASELECTIONDIALOG_H
#define ZEVADATASELECTIONDIALOG_H

#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"
#include "ZEVADirectory.h"

#include "ui_ZEVADataSelectionDialogClass.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

class QTreeWidgetItem;

// "YYYY-MM-DD hh:mm:ss" of a YYMMDDhhmmss time key; years up to 70 are in the 2000s.
QString formatFileTimeStamp(QString const& timeKey);

// Modal chooser of one 3D volume of the archive: a tree of site, configuration and data time taken
// from the 3D product index when the dialog is made. The leaf of the volume shown at the moment is
// current but not selected. After exec() returned 1 the four keys name the chosen volume; any other
// way of closing leaves the keys of the current volume (empty when there was none).
class ZEVADataSelectionDialog : public QDialog, private boost::noncopyable
{
    Q_OBJECT

public:
    // The store must have a 3D index; the frame may be empty or lack a 3D leaf.
    ZEVADataSelectionDialog(ZEVADataStore::Ptr dataStore, ZEVADataFrame::Ptr dataFrame, QWidget* parent);
    ~ZEVADataSelectionDialog() override;

    QString getSite() const { return _site; }
    QString getProduct() const { return _product; }
    QString getConfiguration() const { return _configuration; }
    QString getTime() const { return _time; }

    // Display name of the quantity of a configuration key ("Z") or of a 3D product entry
    // ("CAPPI - Z"); an unknown name is logged as an error and returned unchanged.
    static QString zevaTypeToName(QString name);

    // With result 1, takes the keys of the selected leaf before closing.
    void done(int result) override;

    QString _site;
    QString _product;
    QString _configuration;
    QString _time;

public slots:
    void itemSelected(QTreeWidgetItem* item, int column);
    void itemChanged(QTreeWidgetItem* currentItem, QTreeWidgetItem* previousItem);

private:
    struct VolumeKeys
    {
        QString site;
        QString product;
        QString configuration;
        QString time;
    };
    typedef QVector<VolumeKeys> IndexCopy;

    static IndexCopy copyIndex(ZEVADataStore const& dataStore);
    void makeTree(IndexCopy const& volumes);
    QTreeWidgetItem* makeLeaf(VolumeKeys const& keys, QTreeWidgetItem* configurationItem) const;
    bool isActive(QTreeWidgetItem* item) const;
    void takeKeys(QTreeWidgetItem const* item);

    Ui_ZEVADataSelectionDialogClass _ui;
};

#endif
