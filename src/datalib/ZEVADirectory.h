#ifndef ZEVADIRECTORY_H
#define ZEVADIRECTORY_H

#include "ZEVAFile.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QString>
#include <QStringList>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// The product index of one flat product directory: a tree of site, product, configuration and
// time key with one leaf per product file.
//
// The tree takes no lock of its own. Its owner serialises changes (addFile, removeFile, refresh)
// with reads; every search is const and never touches the disk. Leaves, their keys and their files
// never change once made and may be kept and used on any thread after the tree has changed. A
// node's parent pointer is valid only while the node is in the tree; it is cleared when the node
// leaves it.
class ZEVADirectory : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVADirectory> Ptr;
    // Children by name; also the type of the search results (leaves keyed by
    // "site/product/configuration/time key").
    typedef QMap<QString, boost::shared_ptr<ZEVADirectory> > NodeMap;

    enum Types { TYPE_TOP = 0, TYPE_SITE = 1, TYPE_PRODUCT = 2, TYPE_CONFIGURATION = 3, TYPE_FILE_LEAF = 4 };

    ZEVADirectory(QString const& name, ZEVADirectory* parent, ZEVADirectory::Types type);
    virtual ~ZEVADirectory();

    // The existing child of that name, else a new node of the next level (a leaf holding the file
    // when this is a configuration). A leaf makes nothing and returns an empty pointer.
    virtual boost::shared_ptr<ZEVADirectory> addChild(QString const& name, ZEVAFile::CPtr file);
    // Removes the child of that name; a node left without children then leaves its own parent,
    // up to (not including) the top.
    virtual void removeChild(QString const& name);
    virtual NodeMap const& getChildren() const;
    virtual QStringList getChildrenNames() const;
    virtual ZEVADirectory* getParent() const;
    virtual QString getName() const;
    virtual boost::shared_ptr<ZEVADirectory> findChildByName(QString const& name) const;
    virtual bool isValid() const = 0;
    // Debug dump to standard output.
    virtual void printSelf() const;

private:
    boost::shared_ptr<ZEVADirectory> makeChild(QString const& name, ZEVAFile::CPtr file);

    NodeMap _children;
    QString _name;
    ZEVADirectory* _parent;
    ZEVADirectory::Types _type;
};

class ZEVADirSite : public ZEVADirectory
{
public:
    ZEVADirSite(QString const& name, ZEVADirectory* parent);
    bool isValid() const override { return true; }
};

class ZEVADirProduct : public ZEVADirectory
{
public:
    ZEVADirProduct(QString const& name, ZEVADirectory* parent);
    bool isValid() const override { return true; }
    virtual QString getSite() const;
};

class ZEVADirConfiguration : public ZEVADirectory
{
public:
    ZEVADirConfiguration(QString const& name, ZEVADirectory* parent);
    bool isValid() const override { return true; }
    virtual QString getSite() const;
    virtual QString getProduct() const;
};

// One product file under its four keys. The keys are copied when the leaf is made, so a leaf that
// has left the tree still answers for its keys, file and path.
class ZEVAFileLeaf : public ZEVADirectory
{
public:
    typedef boost::shared_ptr<ZEVAFileLeaf> Ptr;
    typedef boost::shared_ptr<ZEVAFileLeaf const> CPtr;

    // The parent must be a configuration that hangs under a product under a site.
    ZEVAFileLeaf(QString const& name, ZEVADirectory* parent, ZEVAFile::CPtr file);

    bool isValid() const override;
    void printSelf() const override;

    virtual ZEVAFile::CPtr getFile() const;
    virtual QString getSite() const;
    virtual QString getProduct() const;
    virtual QString getConfiguration() const;
    virtual QString getTime() const;
    virtual QString getPath() const;

private:
    friend class ZEVADirTop;

    bool hasDataTime() const { return _hasDataTime; }
    qint64 dataTimeSecs() const { return _dataTimeSecs; }
    QString const& resultKey() const { return _resultKey; }
    QString const& fileName() const { return _fileName; }

    ZEVAFile::CPtr _file;
    QString _site;
    QString _product;
    QString _configuration;
    QString _time;
    // Derived once from the immutable file so that searches neither rebuild nor re-read them.
    QString _resultKey;
    QString _fileName;
    bool _hasDataTime;
    qint64 _dataTimeSecs;
};

// Root of the index of one product directory; fills itself from the directory and follows it one
// file at a time.
class ZEVADirTop : public ZEVADirectory
{
public:
    typedef boost::shared_ptr<ZEVADirTop> Ptr;

    // addFile results.
    enum AddResult {
        ADD_OK = 0,
        ADD_WRONG_TYPE = 1,
        ADD_NO_DATA = 2,
        ADD_INCOMPLETE = 3,
        ADD_DUPLICATE = 4,
        ADD_INVALID = 5
    };
    // removeFile results.
    enum RemoveResult { REMOVE_OK = 0, REMOVE_NOT_FOUND = 5 };

    explicit ZEVADirTop(QString path);

    // True when the directory exists.
    bool isValid() const override;
    void printSelf() const override;

    virtual QString getPath() const;
    // Whether the file belongs in this index.
    virtual bool filter(ZEVAFile::CPtr file) const = 0;
    // Empties the index and fills it again from the directory.
    virtual void refresh();

    // Indexes every valid, accepted regular file of the directory (no links, no hidden files).
    void construct();
    // Enters a valid file under its four keys; an existing leaf keeps its file.
    void addToAllLevels(ZEVAFile::CPtr file);
    // A file name relative to the directory (or absolute); returns an AddResult.
    int addFile(QString const& name);
    // A bare file name; returns a RemoveResult.
    int removeFile(QString const& name);

    // A pattern that matches the name itself, its wildcard characters included.
    static QString literalPattern(QString const& name);

    // Searches. Patterns are case-insensitive wildcard patterns ("*", "?", "[...]") matched against
    // whole names; exact lookups are case-sensitive. Result maps belong to the caller.
    ZEVAFileLeaf::Ptr findLeaf(QString const& site, QString const& product, QString const& configuration,
                               QString const& time) const;
    ZEVAFileLeaf::Ptr findLeaf(QString const& fileName) const;
    NodeMap findLeaves(QString const& sitePattern, QString const& productPattern,
                       QString const& configurationPattern, QString const& timePattern) const;
    // Leaves whose data time lies within window / 2 seconds (rounded down) of t, both ends included.
    NodeMap findLeaves(QString const& sitePattern, QString const& productPattern,
                       QString const& configurationPattern, QDateTime const& t, int windowSecs) const;
    // Leaves not in the future and less than window seconds old; every leaf when the window is 0.
    NodeMap findLatestLeaves(QString const& sitePattern, QString const& productPattern,
                             QString const& configurationPattern, int windowSecs) const;
    // The leaf of the map nearest in data time to t; ties go to the smaller key.
    ZEVAFileLeaf::Ptr findClosestMatch(NodeMap const& candidates, QDateTime const& t) const;
    QStringList listSites() const;
    // Product names of the sites matching the pattern, in order of first appearance; with the flag
    // "product - configuration".
    QStringList listProductsForSite(QString const& sitePattern, bool withConfiguration) const;
    // Product names of the leaf's site in this index within the window around the leaf's data time.
    QStringList findAllMatchingProducts(ZEVAFileLeaf::CPtr leaf, int windowSecs, bool withConfiguration) const;

protected:
    // Told of every file that addToAllLevels entered.
    virtual void fileIndexed(ZEVAFile const& file) const;
    // The best partner of t among the window's candidates.
    ZEVAFileLeaf::Ptr findBestMatch(QString const& site, QString const& productPattern,
                                    QString const& configurationPattern, QDateTime const& t,
                                    int windowSecs) const;

private:
    template <typename Visit>
    bool forEachConfiguration(QString const& sitePattern, QString const& productPattern,
                              QString const& configurationPattern, Visit visit) const;
    template <typename Visit>
    void forEachLeaf(QString const& sitePattern, QString const& productPattern,
                     QString const& configurationPattern, QString const& timePattern, Visit visit) const;
    QFileInfoList productFiles() const;

    QString _path;
    QDir _directory;
};

// Index of the 3D product directory: multi-level "CAPPI" volumes.
class ZEVA3DTop : public ZEVADirTop
{
public:
    typedef boost::shared_ptr<ZEVA3DTop> Ptr;

    explicit ZEVA3DTop(QString const& path);

    bool filter(ZEVAFile::CPtr file) const override;

    // The volume of the leaf's site and product, of a matching configuration, nearest in time.
    ZEVAFileLeaf::Ptr findBestMatching3DFile(ZEVAFileLeaf::CPtr file3d, QString const& configurationPattern,
                                             int windowSecs) const;
    // The volume of the 2D leaf's site, of a matching configuration, nearest in time.
    ZEVAFileLeaf::Ptr find3DFileMatching2DFile(ZEVAFileLeaf::CPtr file2d, QString const& configurationPattern,
                                               int windowSecs) const;

protected:
    // A volume of a data type without a configuration letter is logged as it enters the index.
    void fileIndexed(ZEVAFile const& file) const override;
};

// Index of the 2D product directory: single-level products of a known product type.
class ZEVA2DTop : public ZEVADirTop
{
public:
    typedef boost::shared_ptr<ZEVA2DTop> Ptr;

    explicit ZEVA2DTop(QString const& path);

    bool filter(ZEVAFile::CPtr file) const override;

    // The 2D leaf of the volume's site, of a matching product, nearest in time.
    ZEVAFileLeaf::Ptr findBestMatching2DFile(ZEVAFileLeaf::CPtr file3d, QString const& productPattern,
                                             int windowSecs) const;
};

#endif
