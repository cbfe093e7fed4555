// The 504 tile pictures, made from the built-in face art when first needed,
// for each device pixel ratio the screen asks for.
//
// A picture is the side and corners of its size (view/TileFrame.cpp) around
// the face rectangle, both measured in the picture's own pixels (device
// pixels above ratio 1). The three looks differ only inside the face:
//   normal   - the face's symbol layer (its art rendered at build time onto
//              a transparent face rectangle, view/FaceSheet.h) over pale green;
//   selected - the same layer over yellow, so that its anti-aliased
//              edges blend into the yellow rather than into green;
//   grey     - the normal picture with every face pixel halved, each channel
//              v becoming (v + 1) / 2 (pale green turns RGB(108, 117, 105),
//              white RGB(128, 128, 128)); above ratio 1 every device pixel.
// The normal and grey pictures of one size and ratio are made together, the
// first time one of them is asked for or prepare() is called for the size;
// a selected picture is made alone, the first time its face is selected (at
// most two tiles are selected at a time, and one picture takes some tens of
// microseconds), so that the 42 of a size do not take memory from the start.
// The symbol layers come from the sheets baked at build time for ratios 1,
// 1.5 and 2, and are rendered from the built-in SVG art for any other ratio.
#include "view/TilePictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "view/FaceSheet.h"
#include "view/TileFrame.h"
#include "view/bake/FaceArt.h"

namespace plitar {

namespace {

constexpr int kLooks = 3;
constexpr double kMaxRatio = 4;

int sizeIndex(int size)
{
    for (int i = 0; i < 4; ++i)
        if (kTileSizes[i] == size)
            return i;
    return -1;
}

using Set = std::array<QImage, kFaceCount>;

// The symbol layers of the 42 faces at one size and ratio, side by side in
// one sheet laid out as view/FaceSheet.h says. A baked sheet is used where
// the program holds it; `bytes` keeps rendered pixels alive.
struct Symbols {
    QByteArray bytes;
    QImage sheet;
    QSize layer;
    bool empty() const { return sheet.isNull(); }
};

// A baked sheet; empty if the program lacks it.
Symbols readSymbols(const TileShape& shape, int size, double ratio)
{
    Symbols s;
    s.layer = shape.face().size();
    s.bytes = bakedSheet(size, ratio);
    s.sheet = sheetOver(s.bytes, sheetSize(s.layer, kFaceCount));
    return s;
}

// The frame of a look: the side drawn around a face of its background colour.
QImage framed(const TileShape& shape, QRgb background)
{
    QImage picture(shape.width, shape.height, QImage::Format_RGB32);
    picture.fill(background);
    paintSide(picture, shape);
    return picture;
}

// The memory of the 84 normal and grey pictures of one size at one ratio, in
// one block. Fresh memory costs a page fault per 4 KB page when first
// written, which on a virtual machine takes several microseconds each: the
// 4.8 MB of those pictures of one size at ratio 2 would cost more in page
// faults than in drawing. The block is therefore aligned to, and asks the
// kernel for, 2 MB pages where it has them; only for its whole 2 MB pages,
// so that its tail does not take a whole one (1.2 MB at ratio 2, 0.8 MB at 1).
class PictureBlock {
public:
    explicit PictureBlock(size_t bytes)
    {
        constexpr size_t kHugePage = size_t(2) << 20;
        if (posix_memalign(&data_, kHugePage, bytes) != 0)
            data_ = nullptr;
#ifdef MADV_HUGEPAGE
        else if (bytes >= kHugePage)
            madvise(data_, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    }
    ~PictureBlock() { std::free(data_); }
    PictureBlock(const PictureBlock&) = delete;
    PictureBlock& operator=(const PictureBlock&) = delete;
    uchar* at(size_t offset) const { return data_ ? static_cast<uchar*>(data_) + offset : nullptr; }

private:
    void* data_ = nullptr;
};

// Where a look's pictures lie in the block of their size: normal first, grey
// after it.
int placeInBlock(TileLook look) { return look == TileLook::Grey ? 1 : 0; }
constexpr int kLooksInBlock = 2;

// Gives back the memory pages wholly inside a baked sheet once the pictures
// made from it are done. The sheet lies in the program's file, so its pages
// are read again from the file cache if the sheet is needed once more (for
// a selected picture); until then they need not count against the program's
// memory (2.1 MB for size 56 at ratio 2).
void releasePages(const QByteArray& bytes)
{
#if defined(__linux__) && defined(MADV_DONTNEED)
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(bytes.constData());
    const uintptr_t from = (begin + page - 1) / page * page;
    const uintptr_t to = (begin + static_cast<uintptr_t>(bytes.size())) / page * page;
    if (page > 0 && to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#else
    (void)bytes;
#endif
}

// An RGB32 picture of the shape whose pixels live in a block; every copy of
// the image keeps the block alive. A plain image if the block has no memory.
QImage pictureIn(const std::shared_ptr<PictureBlock>& block, size_t offset, const TileShape& shape)
{
    uchar* pixels = block->at(offset);
    if (!pixels)
        return QImage(shape.width, shape.height, QImage::Format_RGB32);
    auto* owner = new std::shared_ptr<PictureBlock>(block);
    return QImage(
        pixels, shape.width, shape.height, qsizetype(shape.width) * 4, QImage::Format_RGB32,
        [](void* info) { delete static_cast<std::shared_ptr<PictureBlock>*>(info); }, owner);
}

void copyPixels(const QImage& from, QImage& to)
{
    const size_t row = size_t(from.width()) * 4;
    if (from.bytesPerLine() == qsizetype(row) && to.bytesPerLine() == qsizetype(row)) {
        std::memcpy(to.bits(), from.constBits(), row * size_t(from.height()));  // rows without gaps: one copy
        return;
    }
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), size_t(from.width()) * 4);
}

// A picture of one look: its frame with the face's symbols laid over the face.
void compose(QImage& picture, const QImage& frame, const Symbols& symbols, const TileShape& shape, int face)
{
    copyPixels(frame, picture);
    if (symbols.empty())
        return;
    QPainter p(&picture);
    p.drawImage(shape.face().topLeft(), symbols.sheet, layerInSheet(symbols.layer, face));
}

// The grey look of a normal picture: every face pixel halved, the side kept.
// (v + 1) / 2 of each channel is v / 2 plus its lowest bit; no channel
// carries into the next, so two pixels are halved at once in one 64-bit word.
void grey(QImage& picture, const QImage& normal, const TileShape& shape)
{
    copyPixels(normal, picture);
    const QRect face = shape.face();
    auto halve = [](uint64_t v) {
        return 0xff000000ff000000u | (((v >> 1) & 0x007f7f7f007f7f7fu) + (v & 0x0001010100010101u));
    };
    for (int y = face.top(); y <= face.bottom(); ++y) {
        uchar* at = picture.scanLine(y) + size_t(face.left()) * 4;
        int left = face.width();
        for (; left >= 2; left -= 2, at += 8) {
            uint64_t two;
            std::memcpy(&two, at, 8);
            two = halve(two);
            std::memcpy(at, &two, 8);
        }
        if (left) {
            uint32_t one;
            std::memcpy(&one, at, 4);
            one = static_cast<uint32_t>(halve(one));
            std::memcpy(at, &one, 4);
        }
    }
}

// The pictures of one device pixel ratio.
struct RatioSets {
    double ratio = 1;
    // sets[look][size index][face - 1]; a set is empty until it is made.
    std::array<std::array<Set, 4>, kLooks> sets;
    // The symbol layers per size, kept until the normal look exists.
    std::array<Symbols, 4> symbols;
    // The memory of the pictures per size, made with the first look of it.
    std::array<std::shared_ptr<PictureBlock>, 4> blocks;
};

}  // namespace

struct TilePictures::Impl {
    // Every ratio asked for so far; pictures of a ratio stay while the store
    // lives, so a sprite never points at a freed picture.
    std::vector<std::unique_ptr<RatioSets>> ratios;
    RatioSets* current = nullptr;
    // The face art, read when a ratio without baked sheets first needs it.
    std::vector<std::unique_ptr<QSvgRenderer>> art;
    QImage none;

    RatioSets& at(double ratio)
    {
        for (auto& r : ratios)
            if (r->ratio == ratio)
                return *r;
        ratios.push_back(std::make_unique<RatioSets>());
        ratios.back()->ratio = ratio;
        return *ratios.back();
    }

    // The symbol layers rendered from the art, for a ratio without sheets.
    void loadArt()
    {
        if (art.empty())
            for (int f = 1; f <= kFaceCount; ++f)
                art.push_back(std::make_unique<QSvgRenderer>(faceArtResource(f)));
    }

    Symbols rendered(const TileShape& shape)
    {
        loadArt();
        Symbols s;
        s.layer = shape.face().size();
        s.sheet = QImage(sheetSize(s.layer, kFaceCount), QImage::Format_ARGB32_Premultiplied);
        s.sheet.fill(Qt::transparent);
        QPainter p(&s.sheet);
        for (int f = 1; f <= kFaceCount; ++f)
            p.drawImage(layerInSheet(s.layer, f).topLeft(), renderArt(*art[f - 1], s.layer));
        return s;
    }

    const Symbols& symbolsOf(RatioSets& r, int size)
    {
        Symbols& symbols = r.symbols[sizeIndex(size)];
        if (!symbols.empty())
            return symbols;
        const TileShape shape = tileShape(size, r.ratio);
        const auto baked = std::find(std::begin(kBakedRatios), std::end(kBakedRatios), r.ratio);
        symbols = baked != std::end(kBakedRatios) ? readSymbols(shape, size, *baked) : rendered(shape);
        return symbols;
    }

    // The normal or grey pictures of a size.
    Set& set(RatioSets& r, TileLook look, int size)
    {
        const int s = sizeIndex(size);
        auto& wanted = r.sets[static_cast<int>(look)][s];
        if (!wanted[0].isNull())
            return wanted;
        const TileShape shape = tileShape(size, r.ratio);
        const size_t bytes = size_t(shape.width) * size_t(shape.height) * 4;
        auto& block = r.blocks[s];
        if (!block)
            block = std::make_shared<PictureBlock>(bytes * kLooksInBlock * kFaceCount);
        for (int f = 0; f < kFaceCount; ++f)
            wanted[f] = pictureIn(block, bytes * size_t(placeInBlock(look) * kFaceCount + f), shape);
        if (look == TileLook::Grey) {
            const auto& normal = set(r, TileLook::Normal, size);
            for (int f = 0; f < kFaceCount; ++f)
                grey(wanted[f], normal[f], shape);
        } else {
            const QImage frame = framed(shape, kFaceNormal);
            const Symbols& symbols = symbolsOf(r, size);
            for (int f = 0; f < kFaceCount; ++f)
                compose(wanted[f], frame, symbols, shape, f + 1);
            if (!symbols.bytes.isEmpty())
                releasePages(symbols.bytes);  // a baked sheet: read from the program's file
            r.symbols[s] = {};
        }
        // Drawn in its own pixels; the ratio is set on a picture once it is made.
        if (r.ratio != 1)
            for (QImage& picture : wanted)
                picture.setDevicePixelRatio(r.ratio);
        return wanted;
    }

    // The selected picture of one face: the same symbols over yellow.
    QImage& selected(RatioSets& r, int size, int face)
    {
        QImage& wanted = r.sets[static_cast<int>(TileLook::Selected)][sizeIndex(size)][face - 1];
        if (!wanted.isNull())
            return wanted;
        const TileShape shape = tileShape(size, r.ratio);
        QImage picture = framed(shape, kFaceSelected);
        const auto baked = std::find(std::begin(kBakedRatios), std::end(kBakedRatios), r.ratio);
        if (baked != std::end(kBakedRatios)) {
            const Symbols symbols = readSymbols(shape, size, *baked);
            if (!symbols.empty()) {
                QPainter(&picture).drawImage(shape.face().topLeft(), symbols.sheet, layerInSheet(symbols.layer, face));
                releasePages(symbols.bytes);
            }
        } else {
            loadArt();
            QPainter(&picture).drawImage(shape.face().topLeft(), renderArt(*art[face - 1], shape.face().size()));
        }
        if (r.ratio != 1)
            picture.setDevicePixelRatio(r.ratio);
        wanted = picture;
        return wanted;
    }

    const QImage& picture(RatioSets& r, TileLook look, int size, int face)
    {
        return look == TileLook::Selected ? selected(r, size, face) : set(r, look, size)[face - 1];
    }
};

TilePictures::TilePictures() : d_(new Impl)
{
    d_->current = &d_->at(1);
}

TilePictures::~TilePictures() { delete d_; }

QSize TilePictures::pictureSize(int size)
{
    const TileShape s = tileShape(size);
    return {s.width, s.height};
}

QSize TilePictures::pictureSize(int size, double ratio)
{
    const TileShape s = tileShape(size, usableRatio(ratio));
    return {s.width, s.height};
}

double TilePictures::usableRatio(double screenRatio)
{
    // Also a NaN ends up as 1.
    return screenRatio > 1 ? std::min(screenRatio, kMaxRatio) : 1.0;
}

void TilePictures::setDevicePixelRatio(double screenRatio) { d_->current = &d_->at(usableRatio(screenRatio)); }

double TilePictures::devicePixelRatio() const { return d_->current->ratio; }

const QImage& TilePictures::picture(TileLook look, int size, int face)
{
    if (sizeIndex(size) < 0 || face < 1 || face > kFaceCount || static_cast<int>(look) >= kLooks)
        return d_->none;
    return d_->picture(*d_->current, look, size, face);
}

const QImage& TilePictures::picture(TileLook look, int size, int face, double ratio)
{
    if (sizeIndex(size) < 0 || face < 1 || face > kFaceCount || static_cast<int>(look) >= kLooks)
        return d_->none;
    return d_->picture(d_->at(usableRatio(ratio)), look, size, face);
}

void TilePictures::prepare(int size)
{
    if (sizeIndex(size) < 0)
        return;
    d_->set(*d_->current, TileLook::Grey, size);  // and the normal look it is made from
}

const QImage* TilePictures::atCurrentRatio(const QImage* picture)
{
    const std::less<const QImage*> before;
    for (const auto& r : d_->ratios)
        for (int look = 0; look < kLooks; ++look)
            for (int s = 0; s < 4; ++s) {
                const Set& set = r->sets[look][s];
                if (before(picture, set.data()) || !before(picture, set.data() + kFaceCount))
                    continue;
                const auto face = static_cast<int>(picture - set.data()) + 1;
                return &d_->picture(*d_->current, static_cast<TileLook>(look), kTileSizes[s], face);
            }
    return picture;
}

// The icon's sizes, unpacked at build time from the PNG files installed for
// the desktop's icon theme; each pixmap is one copy of the program's pixels.
QIcon plitarIcon(double ratio)
{
    QIcon icon;
    for (int px : kIconSizes) {
        if (px > largestWindowIcon(ratio))
            continue;
        const QImage pixels = bakedIcon(px);
        if (!pixels.isNull())
            icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

int largestWindowIcon(double ratio)
{
    // Window managers show a window's icon at most 128 logical pixels large
    // (the switchers' largest); below 256 the icon keeps every size anyway.
    return std::max(256, static_cast<int>(std::ceil(128 * std::max(ratio, 1.0))));
}

}  // namespace plitar
