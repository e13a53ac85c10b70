/*
 * Indexes the product files of one directory as a tree: site nodes hold product nodes, products
 * hold configurations, and each configuration holds one leaf per time. Each node owns its children
 * through shared pointers in a map keyed by name. Each child points back to its parent with a raw
 * pointer, which is cleared when the child is removed or the parent is destroyed.
 * ZEVADirTop::construct lists the directory's files, keeps those that the subclass's filter
 * accepts, and threads each one through addChild from site down to leaf. Removing a leaf prunes
 * every ancestor it leaves empty. Searches walk the levels with NamePattern and collect leaves
 * keyed by site/product/configuration/time.
 */
#include "ZEVADirectory.h"

#include "ZEVALog.h"

#include <QRegExp>
#include <QTextStream>

#include <cstdio>
#include <limits>

namespace {

QString const CAPPI_PRODUCT = "CAPPI";
QString const ANY = "*";

// Backslashes and brackets have their own meaning in the toolkit's wildcard syntax.
bool isWildcardCharacter(QChar c)
{
    // A name containing any of these characters is matched by regular expression, and
    // literalPattern escapes the same set.
    static QString const special = "*?[]\\";
    return special.contains(c);
}

// A case-insensitive wildcard pattern over whole names. "*" and names without wildcard characters
// are answered without a regular expression: searches test every node they pass.
class NamePattern
{
public:
    explicit NamePattern(QString const& pattern)
        : _pattern(pattern)
        , _kind(kindOf(pattern))
    {
        if (_kind == WILDCARD)
            _regExp = QRegExp(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    }

    bool matches(QString const& name) const
    {
        switch (_kind) {
        case ANYTHING:
            return true;
        case LITERAL:
            return name.compare(_pattern, Qt::CaseInsensitive) == 0;
        case WILDCARD:
            break;
        }
        // exactMatch needs the whole name to match, so "A?" does not match "ABC".
        return _regExp.exactMatch(name);
    }

private:
    enum Kind { ANYTHING, LITERAL, WILDCARD };

    // Examples: "*" is ANYTHING, "Abc" is LITERAL and also matches "ABC", and "a*" or "A?c" is
    // WILDCARD.
    static Kind kindOf(QString const& pattern)
    {
        if (pattern == ANY)
            return ANYTHING;
        for (QChar const c : pattern)
            if (isWildcardCharacter(c))
                return WILDCARD;
        return LITERAL;
    }

    QString _pattern;
    Kind _kind;
    QRegExp _regExp;
};

boost::shared_ptr<ZEVAFileLeaf> asLeaf(boost::shared_ptr<ZEVADirectory> const& node)
{
    // Null for a null node or for any node that is not a leaf.
    return boost::dynamic_pointer_cast<ZEVAFileLeaf>(node);
}

// The name of the ancestor the given number of levels above the node (0: the node itself); empty
// where the chain ends, as it does for a node that has left the tree.
QString nameAbove(ZEVADirectory const* node, int levels)
{
    // Called with a configuration, levels 0, 1 and 2 give its own name, its product's name and its
    // site's name.
    for (; node && levels > 0; --levels)
        node = node->getParent();
    return node ? node->getName() : QString();
}

QDateTime dataTimeOf(ZEVAFileLeaf const& leaf)
{
    return leaf.getFile() ? leaf.getFile()->getDataTime() : QDateTime();
}

// Half a search window in whole seconds, the remainder dropped.
qint64 halfWindow(int windowSecs)
{
    // Integer division: a window of 5 gives 2, and one of -4 gives -2, which leaves no time inside
    // the window.
    return windowSecs / 2;
}

// Appends the leaf's product (with " - " and the configuration when asked) unless already listed;
// returns whether it was new.
bool appendProductEntry(QStringList* list, ZEVAFileLeaf const& leaf, bool withConfiguration)
{
    QString entry = leaf.getProduct();
    if (withConfiguration)
        entry += " - " + leaf.getConfiguration();
    // The linear check keeps the first occurrence in place, so entries stay in the order they were
    // first met.
    if (list->contains(entry))
        return false;
    list->append(entry);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ZEVADirectory

ZEVADirectory::ZEVADirectory(QString const& name, ZEVADirectory* parent, ZEVADirectory::Types type)
    : _name(name)
    , _parent(parent)
    , _type(type)
{
}

// Clearing the parent pointers makes nameAbove and printSelf treat a surviving child as a root
// instead of following a freed parent.
ZEVADirectory::~ZEVADirectory()
{
    // Children that others still hold live on outside the tree.
    for (NodeMap::const_iterator it = _children.constBegin(); it != _children.constEnd(); ++it)
        it.value()->_parent = nullptr;
}

boost::shared_ptr<ZEVADirectory> ZEVADirectory::addChild(QString const& name, ZEVAFile::CPtr file)
{
    // Leaves take no children, so callers chaining addChild get null at this level.
    if (_type == TYPE_FILE_LEAF)
        return boost::shared_ptr<ZEVADirectory>();
    // An existing child of the same name is returned unchanged and file is dropped, so
    // addToAllLevels reuses upper levels for each new file.
    boost::shared_ptr<ZEVADirectory> child = findChildByName(name);
    if (child)
        return child;
    child = makeChild(name, file);
    _children.insert(name, child);
    return child;
}

boost::shared_ptr<ZEVADirectory> ZEVADirectory::makeChild(QString const& name, ZEVAFile::CPtr file)
{
    // The child's kind follows this node's level: the top makes sites, sites make products,
    // products make configurations, and configurations make leaves that carry file.
    switch (_type) {
    case TYPE_TOP:
        return boost::shared_ptr<ZEVADirectory>(new ZEVADirSite(name, this));
    case TYPE_SITE:
        return boost::shared_ptr<ZEVADirectory>(new ZEVADirProduct(name, this));
    case TYPE_PRODUCT:
        return boost::shared_ptr<ZEVADirectory>(new ZEVADirConfiguration(name, this));
    case TYPE_CONFIGURATION:
        return boost::shared_ptr<ZEVADirectory>(new ZEVAFileLeaf(name, this, file));
    case TYPE_FILE_LEAF:
        break;
    }
    return boost::shared_ptr<ZEVADirectory>();
}

void ZEVADirectory::removeChild(QString const& name)
{
    NodeMap::iterator it = _children.find(name);
    if (it == _children.end())
        return;
    // Detached before the erase, so a child still held elsewhere no longer points here.
    it.value()->_parent = nullptr;
    _children.erase(it);
    // Pruning climbs only while nodes become empty and stops at the top. Example: removing a
    // configuration's last leaf removes the configuration, then its product if that was its only
    // configuration, then the site likewise.
    if (!_children.isEmpty() || _type == TYPE_TOP || !_parent)
        return;
    // The parent's removal may destroy this node: nothing of it is used afterwards.
    ZEVADirectory* parent = _parent;
    QString const ownName = _name;
    parent->removeChild(ownName);
}

ZEVADirectory::NodeMap const& ZEVADirectory::getChildren() const
{
    return _children;
}

QStringList ZEVADirectory::getChildrenNames() const
{
    // A copy of the keys in key order, so callers may remove children while walking it, as refresh
    // does.
    return _children.keys();
}

ZEVADirectory* ZEVADirectory::getParent() const
{
    return _parent;
}

QString ZEVADirectory::getName() const
{
    return _name;
}

boost::shared_ptr<ZEVADirectory> ZEVADirectory::findChildByName(QString const& name) const
{
    // Null when absent; this lookup is case-sensitive, unlike NamePattern.
    return _children.value(name);
}

void ZEVADirectory::printSelf() const
{
    QString ancestors;
    // Walks up to the root and skips the top's empty name, so a leaf prints as
    // ".configuration.product.site", nearest ancestor first.
    for (ZEVADirectory const* node = _parent; node; node = node->_parent)
        if (!node->_name.isEmpty())
            ancestors += "." + node->_name;
    QTextStream out(stdout);
    out << '\n' << "name: " << _name << '\n' << "parent: " << ancestors << '\n';
}

// ---------------------------------------------------------------------------------------------
// Site, product and configuration nodes

ZEVADirSite::ZEVADirSite(QString const& name, ZEVADirectory* parent)
    : ZEVADirectory(name, parent, TYPE_SITE)
{
}

ZEVADirProduct::ZEVADirProduct(QString const& name, ZEVADirectory* parent)
    : ZEVADirectory(name, parent, TYPE_PRODUCT)
{
}

QString ZEVADirProduct::getSite() const
{
    // Empty once the product has been detached from its site.
    return nameAbove(this, 1);
}

ZEVADirConfiguration::ZEVADirConfiguration(QString const& name, ZEVADirectory* parent)
    : ZEVADirectory(name, parent, TYPE_CONFIGURATION)
{
}

QString ZEVADirConfiguration::getSite() const
{
    return nameAbove(this, 2);
}

QString ZEVADirConfiguration::getProduct() const
{
    return nameAbove(this, 1);
}

// ---------------------------------------------------------------------------------------------
// ZEVAFileLeaf

ZEVAFileLeaf::ZEVAFileLeaf(QString const& name, ZEVADirectory* parent, ZEVAFile::CPtr file)
    : ZEVADirectory(name, parent, TYPE_FILE_LEAF)
    , _file(file)
    , _site(nameAbove(parent, 2))
    , _product(nameAbove(parent, 1))
    , _configuration(nameAbove(parent, 0))
    , _time(name)
    , _resultKey(QStringList({_site, _product, _configuration, _time}).join("/"))
    , _fileName(file ? file->getName() : QString())
    , _hasDataTime(false)
    , _dataTimeSecs(0)
{
    // Site, product and configuration were taken from the parent chain while it was complete, so a
    // removed leaf keeps them; the result key joins them with the time, e.g. "A/CAPPI/B/T".
    QDateTime const dataTime = _file ? _file->getDataTime() : QDateTime();
    // The data time is read once, and searches use the cached seconds only when _hasDataTime is
    // set, so a file without a valid time never counts as epoch 0.
    _hasDataTime = dataTime.isValid();
    if (_hasDataTime)
        _dataTimeSecs = dataTime.toSecsSinceEpoch();
}

bool ZEVAFileLeaf::isValid() const
{
    // A leaf without a file counts as invalid.
    return _file && _file->isValid();
}

void ZEVAFileLeaf::printSelf() const
{
    ZEVADirectory::printSelf();
    if (!_file)
        return;
    QTextStream out(stdout);
    out << '\n'
        << "path: " << _file->getPath() << '\n'
        << "width, height, depth: " << _file->getXPoints() << " x " << _file->getYPoints() << " x "
        << _file->getZPoints() << '\n'
        << "scaling: " << _file->getYScale() << " x " << _file->getXScale() << " x " << _file->getZScale()
        << '\n'
        << "data item size: " << _file->getItemSize() << '\n';
}

ZEVAFile::CPtr ZEVAFileLeaf::getFile() const
{
    return _file;
}

QString ZEVAFileLeaf::getSite() const
{
    return _site;
}

QString ZEVAFileLeaf::getProduct() const
{
    return _product;
}

QString ZEVAFileLeaf::getConfiguration() const
{
    return _configuration;
}

QString ZEVAFileLeaf::getTime() const
{
    return _time;
}

QString ZEVAFileLeaf::getPath() const
{
    return _file ? _file->getPath() : QString();
}

// ---------------------------------------------------------------------------------------------
// ZEVADirTop: building and updating

ZEVADirTop::ZEVADirTop(QString path)
    : ZEVADirectory(QString(), nullptr, TYPE_TOP)
    // An empty path would otherwise stand for the working directory.
    , _path(path.isEmpty() ? QString() : QDir(path).absolutePath())
    , _directory(_path)
{
}

bool ZEVADirTop::isValid() const
{
    // The constructor keeps an empty path empty, so it is rejected here instead of the working
    // directory being scanned.
    return !_path.isEmpty() && _directory.exists();
}

void ZEVADirTop::printSelf() const
{
    ZEVADirectory::printSelf();
    QTextStream out(stdout);
    out << '\n' << "path: " << _path << '\n';
}

QString ZEVADirTop::getPath() const
{
    return _path;
}

void ZEVADirTop::refresh()
{
    // Removing every site empties the whole tree, because pruning stops at the top; the directory
    // is then read again.
    for (QString const& site : getChildrenNames())
        removeChild(site);
    construct();
}

// Sorted by name ignoring case, which sets the order in which construct indexes files.
QFileInfoList ZEVADirTop::productFiles() const
{
    // QDir::Files without QDir::System leaves out directories, devices, pipes and sockets.
    return _directory.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

void ZEVADirTop::construct()
{
    // Nothing is indexed below an invalid top, so every search on it finds nothing.
    if (!isValid())
        return;
    for (QFileInfo const& info : productFiles()) {
        ZEVAFile::CPtr file(new ZEVAFile(info.absoluteFilePath()));
        // Files that fail to parse or that the subclass rejects are skipped without a log line,
        // unlike in addFile, which reports the reason.
        if (file->isValid() && filter(file))
            addToAllLevels(file);
    }
}

void ZEVADirTop::addToAllLevels(ZEVAFile::CPtr file)
{
    Q_ASSERT_X(file, "ZEVADirTop::addToAllLevels", "file");
    // Debug builds stop on the assertion, while release builds return quietly.
    if (!file)
        return;
    QString const site = file->getSite();
    QString const product = file->getProduct();
    QString const configuration = file->getConfiguration();
    QString const time = file->getTime();
    ZEVALog::Instance()->logDebug("Adding to directory file " + QStringList({site, product, configuration, time}).join("."));
    ZEVAFile::CPtr const noFile;
    // Only missing levels are created. When the time already exists, the existing leaf is kept and
    // the new file is not stored, though fileIndexed still runs.
    addChild(site, noFile)->addChild(product, noFile)->addChild(configuration, noFile)->addChild(time, file);
    fileIndexed(*file);
}

// Hook called after each file is added; ZEVA3DTop uses it to report volumes without a
// configuration.
void ZEVADirTop::fileIndexed(ZEVAFile const&) const
{
}

int ZEVADirTop::addFile(QString const& name)
{
    // The name is resolved against the watched directory, so a relative name and an absolute path
    // to the same file give the same path.
    QString const path = QFileInfo(_directory.absoluteFilePath(name)).absoluteFilePath();
    QFileInfo const info(path);
    if (info.exists() && !info.isFile()) {
        // Opening a directory, pipe or device would fail or block.
        ZEVALog::Instance()->logDebug("NOT ADDED: INVALID " + path);
        return ADD_INVALID;
    }
    ZEVAFile::CPtr file(new ZEVAFile(path));
    // The status picks the result code; only a valid file goes on to the type filter.
    switch (file->getStatus()) {
    case ZEVAFile::STATUS_VALID:
        break;
    case ZEVAFile::STATUS_INCOMPLETE:
        ZEVALog::Instance()->logDebug("NOT ADDED: INCOMPLETE " + path);
        return ADD_INCOMPLETE;
    case ZEVAFile::STATUS_NO_DATA:
        ZEVALog::Instance()->logDebug("NOT ADDED: NO DATA " + path);
        return ADD_NO_DATA;
    default:
        ZEVALog::Instance()->logDebug("NOT ADDED: INVALID " + path);
        return ADD_INVALID;
    }
    if (!filter(file)) {
        ZEVALog::Instance()->logDebug("NOT ADDED: DATA FILE OF WRONG TYPE " + path);
        return ADD_WRONG_TYPE;
    }
    // Duplicates are judged by site, product, configuration and time, not by path, so a second
    // file with the same four names is refused.
    if (findLeaf(file->getSite(), file->getProduct(), file->getConfiguration(), file->getTime())) {
        ZEVALog::Instance()->logDebug("NOT ADDED: DATA FILE IS DUPLICATE " + path);
        return ADD_DUPLICATE;
    }
    addToAllLevels(file);
    return ADD_OK;
}

int ZEVADirTop::removeFile(QString const& name)
{
    // Matched against each leaf's file name in a full scan of every leaf.
    ZEVAFileLeaf::Ptr const leaf = findLeaf(name);
    if (!leaf) {
        ZEVALog::Instance()->logDebug("NOTHING TO REMOVE " + name);
        return REMOVE_NOT_FOUND;
    }
    ZEVALog::Instance()->logDebug("REMOVING " + name);
    // Removing the leaf from its configuration also prunes any ancestors this leaves empty.
    leaf->getParent()->removeChild(leaf->getTime());
    return REMOVE_OK;
}

// ---------------------------------------------------------------------------------------------
// ZEVADirTop: searches

// Visits the configurations below matching names in key order while visit returns true. Names
// are read from the child maps' keys.
template <typename Visit>
bool ZEVADirTop::forEachConfiguration(QString const& sitePattern, QString const& productPattern,
                                      QString const& configurationPattern, Visit visit) const
{
    // Returns false when visit ended the walk, which lets forEachLeaf stop from inside a
    // configuration.
    NamePattern const sites(sitePattern);
    NamePattern const products(productPattern);
    NamePattern const configurations(configurationPattern);
    NodeMap const& siteNodes = getChildren();
    for (NodeMap::const_iterator site = siteNodes.constBegin(); site != siteNodes.constEnd(); ++site) {
        if (!sites.matches(site.key()))
            continue;
        NodeMap const& productNodes = site.value()->getChildren();
        for (NodeMap::const_iterator product = productNodes.constBegin(); product != productNodes.constEnd(); ++product) {
            if (!products.matches(product.key()))
                continue;
            NodeMap const& configurationNodes = product.value()->getChildren();
            for (NodeMap::const_iterator configuration = configurationNodes.constBegin();
                 configuration != configurationNodes.constEnd(); ++configuration)
                if (configurations.matches(configuration.key()) && !visit(*configuration.value()))
                    return false;
        }
    }
    return true;
}

// Visits the leaves below matching names in key order while visit returns true.
template <typename Visit>
void ZEVADirTop::forEachLeaf(QString const& sitePattern, QString const& productPattern,
                             QString const& configurationPattern, QString const& timePattern, Visit visit) const
{
    NamePattern const times(timePattern);
    // The inner callback returns false as soon as visit does, which also ends the configuration
    // walk.
    forEachConfiguration(sitePattern, productPattern, configurationPattern, [&](ZEVADirectory const& configuration) {
        NodeMap const& leaves = configuration.getChildren();
        for (NodeMap::const_iterator leaf = leaves.constBegin(); leaf != leaves.constEnd(); ++leaf)
            if (times.matches(leaf.key()) && !visit(leaf.value(), static_cast<ZEVAFileLeaf const&>(*leaf.value())))
                return false;
        return true;
    });
}

ZEVAFileLeaf::Ptr ZEVADirTop::findLeaf(QString const& site, QString const& product, QString const& configuration,
                                       QString const& time) const
{
    // Exact name lookups level by level, with no patterns; a missing level gives null.
    ZEVADirectory::Ptr node = findChildByName(site);
    if (node)
        node = node->findChildByName(product);
    if (node)
        node = node->findChildByName(configuration);
    if (node)
        node = node->findChildByName(time);
    return asLeaf(node);
}

// A one-character set matches that character alone, whatever it means outside a set.
QString ZEVADirTop::literalPattern(QString const& name)
{
    // Example: "a*b" becomes "a[*]b" and "x[1]" becomes "x[[]1[]]", so a search can match names
    // that contain wildcard characters; matching stays case-insensitive.
    QString pattern;
    for (QChar const c : name) {
        if (isWildcardCharacter(c))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

ZEVAFileLeaf::Ptr ZEVADirTop::findLeaf(QString const& fileName) const
{
    ZEVAFileLeaf::Ptr found;
    // Returning !found stops the walk at the first leaf with that file name.
    forEachLeaf(ANY, ANY, ANY, ANY, [&](ZEVADirectory::Ptr const& node, ZEVAFileLeaf const& leaf) {
        if (leaf.fileName() == fileName)
            found = boost::static_pointer_cast<ZEVAFileLeaf>(node);
        return !found;
    });
    return found;
}

ZEVADirectory::NodeMap ZEVADirTop::findLeaves(QString const& sitePattern, QString const& productPattern,
                                              QString const& configurationPattern,
                                              QString const& timePattern) const
{
    NodeMap result;
    forEachLeaf(sitePattern, productPattern, configurationPattern, timePattern,
                [&result](ZEVADirectory::Ptr const& node, ZEVAFileLeaf const& leaf) {
                    // Keyed by result key, so the result comes back sorted by that joined string.
                    result.insert(result.constEnd(), leaf.resultKey(), node);
                    return true;
                });
    return result;
}

ZEVADirectory::NodeMap ZEVADirTop::findLeaves(QString const& sitePattern, QString const& productPattern,
                                              QString const& configurationPattern, QDateTime const& t,
                                              int windowSecs) const
{
    NodeMap result;
    // An invalid t selects nothing.
    if (!t.isValid())
        return result;
    // Compared in milliseconds: t may carry a fraction of a second, data times do not.
    qint64 const tMSecs = t.toMSecsSinceEpoch();
    // Example: t at 12:00:00.700 with windowSecs 5 admits data times from 11:59:58.700 to
    // 12:00:02.700, both ends included, so whole seconds 11:59:59 through 12:00:02 qualify.
    qint64 const earliest = tMSecs - halfWindow(windowSecs) * 1000;
    qint64 const latest = tMSecs + halfWindow(windowSecs) * 1000;
    forEachLeaf(sitePattern, productPattern, configurationPattern, ANY,
                [&](ZEVADirectory::Ptr const& node, ZEVAFileLeaf const& leaf) {
                    qint64 const dataMSecs = leaf.dataTimeSecs() * 1000;
                    if (leaf.hasDataTime() && dataMSecs >= earliest && dataMSecs <= latest)
                        result.insert(result.constEnd(), leaf.resultKey(), node);
                    return true;
                });
    return result;
}

ZEVADirectory::NodeMap ZEVADirTop::findLatestLeaves(QString const& sitePattern, QString const& productPattern,
                                                    QString const& configurationPattern, int windowSecs) const
{
    ZEVALog::Instance()->logDebug("ZEVADirTop::findLatestLeaves() called.");
    ZEVALog::Instance()->logDebug("timeWindow=" + QString::number(windowSecs));
    // Age is measured from the current time in whole seconds.
    qint64 const now = QDateTime::currentSecsSinceEpoch();
    NodeMap result;
    forEachLeaf(sitePattern, productPattern, configurationPattern, ANY,
                [&](ZEVADirectory::Ptr const& node, ZEVAFileLeaf const& leaf) {
                    qint64 const age = now - leaf.dataTimeSecs();
                    // A window of 0 takes every matching leaf, even those without a data time.
                    // Otherwise the age must lie in [0, windowSecs), so a file dated in the
                    // future, or exactly windowSecs old, is left out.
                    if (windowSecs == 0 || (leaf.hasDataTime() && age >= 0 && age < windowSecs))
                        result.insert(result.constEnd(), leaf.resultKey(), node);
                    return true;
                });
    ZEVALog::Instance()->logDebug("ZEVADirTop::findLatestLeaves() finished.");
    return result;
}

ZEVAFileLeaf::Ptr ZEVADirTop::findClosestMatch(NodeMap const& candidates, QDateTime const& t) const
{
    // Leaves without a data time (and every leaf when t is not valid) are infinitely far away, so
    // the first entry stands unless a nearer one follows.
    qint64 const tSecs = t.toSecsSinceEpoch();
    auto distance = [&](ZEVAFileLeaf const& leaf) {
        return leaf.hasDataTime() && t.isValid() ? qAbs(leaf.dataTimeSecs() - tSecs)
                                                 : std::numeric_limits<qint64>::max();
    };
    ZEVAFileLeaf::Ptr best;
    qint64 bestDistance = 0;
    // Candidates arrive in key order, and only a strictly smaller distance replaces best, so a tie
    // keeps the earliest key.
    for (ZEVADirectory::Ptr const& node : candidates) {
        ZEVAFileLeaf::Ptr const leaf = asLeaf(node);
        if (!leaf)
            continue;
        qint64 const leafDistance = distance(*leaf);
        if (!best || leafDistance < bestDistance) {
            best = leaf;
            bestDistance = leafDistance;
        }
    }
    return best;
}

QStringList ZEVADirTop::listSites() const
{
    ZEVALog::Instance()->logDebug("Available sites:");
    QStringList const sites = getChildrenNames();
    if (sites.isEmpty())
        ZEVALog::Instance()->logDebug(" - (no sites found)");
    for (QString const& site : sites)
        ZEVALog::Instance()->logDebug(" - " + site);
    return sites;
}

QStringList ZEVADirTop::listProductsForSite(QString const& sitePattern, bool withConfiguration) const
{
    ZEVALog::Instance()->logDebug("Products for site=" + sitePattern + ":");
    // The entries in key order of the leaves, without visiting every leaf: the first leaf of a
    // configuration has the smallest key of its leaves.
    NodeMap firstLeaves;
    // The site argument goes through NamePattern, so wildcards select several sites.
    forEachConfiguration(sitePattern, ANY, ANY, [&firstLeaves](ZEVADirectory const& configuration) {
        if (!configuration.getChildren().isEmpty()) {
            ZEVADirectory::Ptr const& first = configuration.getChildren().first();
            firstLeaves.insert(static_cast<ZEVAFileLeaf const&>(*first).resultKey(), first);
        }
        return true;
    });
    if (firstLeaves.isEmpty())
        ZEVALog::Instance()->logDebug(" - (no products found)");
    QStringList products;
    // Without the configuration, several configurations of one product collapse into a single
    // entry, placed where the first one appeared.
    for (ZEVADirectory::Ptr const& node : firstLeaves) {
        if (appendProductEntry(&products, static_cast<ZEVAFileLeaf const&>(*node), withConfiguration))
            ZEVALog::Instance()->logDebug(" - " + products.last());
    }
    return products;
}

QStringList ZEVADirTop::findAllMatchingProducts(ZEVAFileLeaf::CPtr leaf, int windowSecs,
                                                bool withConfiguration) const
{
    QStringList products;
    if (!leaf)
        return products;
    // The site is escaped so only that exact site matches; a leaf without a data time gives an
    // invalid time and so an empty list.
    NodeMap const candidates = findLeaves(literalPattern(leaf->getSite()), ANY, ANY, dataTimeOf(*leaf), windowSecs);
    for (ZEVADirectory::Ptr const& node : candidates) {
        if (appendProductEntry(&products, static_cast<ZEVAFileLeaf const&>(*node), withConfiguration))
            ZEVALog::Instance()->logDebug("    New product: " + products.last());
    }
    return products;
}

ZEVAFileLeaf::Ptr ZEVADirTop::findBestMatch(QString const& site, QString const& productPattern,
                                            QString const& configurationPattern, QDateTime const& t,
                                            int windowSecs) const
{
    // The window search narrows the leaves by site, patterns and time, and the nearest data time
    // among them wins.
    return findClosestMatch(findLeaves(literalPattern(site), productPattern, configurationPattern, t, windowSecs), t);
}

// ---------------------------------------------------------------------------------------------
// The two tops

ZEVA3DTop::ZEVA3DTop(QString const& path)
    : ZEVADirTop(path)
{
    // Built here rather than in the base constructor, where the virtual filter and fileIndexed
    // calls would not yet reach this class's versions.
    construct();
}

bool ZEVA3DTop::filter(ZEVAFile::CPtr file) const
{
    // Only three-dimensional CAPPI files enter this index.
    return file && file->getProduct() == CAPPI_PRODUCT && file->getDimensions() == 3;
}

// Such a volume is indexed under an empty configuration, which no display name fits.
void ZEVA3DTop::fileIndexed(ZEVAFile const& file) const
{
    if (file.getConfiguration().isEmpty())
        ZEVALog::Instance()->logError("Volume of an unknown data type, indexed without a configuration: "
                                      + file.getPath());
}

ZEVAFileLeaf::Ptr ZEVA3DTop::findBestMatching3DFile(ZEVAFileLeaf::CPtr file3d, QString const& configurationPattern,
                                                    int windowSecs) const
{
    Q_ASSERT_X(file3d, "ZEVA3DTop::findBestMatching3DFile", "file3d");
    if (!file3d)
        return ZEVAFileLeaf::Ptr();
    return findBestMatch(file3d->getSite(), file3d->getProduct(), configurationPattern, dataTimeOf(*file3d),
                         windowSecs);
}

ZEVAFileLeaf::Ptr ZEVA3DTop::find3DFileMatching2DFile(ZEVAFileLeaf::CPtr file2d, QString const& configurationPattern,
                                                      int windowSecs) const
{
    Q_ASSERT_X(file2d, "ZEVA3DTop::find3DFileMatching2DFile", "file2d");
    if (!file2d)
        return ZEVAFileLeaf::Ptr();
    // Finds the CAPPI volume of the 2D file's site whose data time is nearest to the 2D file's.
    return findBestMatch(file2d->getSite(), CAPPI_PRODUCT, configurationPattern, dataTimeOf(*file2d), windowSecs);
}

ZEVA2DTop::ZEVA2DTop(QString const& path)
    : ZEVADirTop(path)
{
    // Built here for the same reason as in ZEVA3DTop: from the base constructor, filter would not
    // reach this class's version.
    construct();
}

bool ZEVA2DTop::filter(ZEVAFile::CPtr file) const
{
    // Any two-dimensional file with a non-empty product name is accepted.
    return file && !file->getProduct().isEmpty() && file->getDimensions() == 2;
}

ZEVAFileLeaf::Ptr ZEVA2DTop::findBestMatching2DFile(ZEVAFileLeaf::CPtr file3d, QString const& productPattern,
                                                    int windowSecs) const
{
    Q_ASSERT_X(file3d, "ZEVA2DTop::findBestMatching2DFile", "file3d");
    if (!file3d)
        return ZEVAFileLeaf::Ptr();
    // Any configuration of the matching products at the 3D file's site may win, and the nearest
    // data time decides.
    return findBestMatch(file3d->getSite(), productPattern, ANY, dataTimeOf(*file3d), windowSecs);
}
