#include "base/QmvGenericList.h"

#include <QFileInfo>
#include <algorithm>

#include "base/BaseLog.h"
#include "base/QmvApplication.h"
#include "platform/QmvFileLayer.h"

QMV_IMPLEMENT_CLASS(tQmvGenericItem, tQmvObject)
QMV_IMPLEMENT_CLASS(tQmvMegaItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(tQmvGenericLIst, tQmvSortedList)

static_assert(sizeof(int32_t[11]) == 44 && sizeof(int64_t[11]) == 88 && sizeof(TDateTime[11]) == 88);

namespace {

// The plain read of a block: what is there, up to the block's size; the rest keeps its value.
template <class T, size_t N>
void readBlock(tQmvStream& s, T (&block)[N]) {
    s.Read(block, qint64(sizeof block));
}

template <class T, size_t N>
void writeBlock(tQmvStream& s, const T (&block)[N]) {
    s.Write(block, qint64(sizeof block));
}

template <class T, size_t N>
void zeroBlock(T (&block)[N]) {
    std::fill(std::begin(block), std::end(block), T{});
}

}  // namespace

void tQmvGenericItem::Load(tQmvStream& S) {
    for (QString& t : Texts) t = S.ReadStr();
    readBlock(S, Numbers);
    readBlock(S, Amounts);
    readBlock(S, Flags);
    readBlock(S, Dates);
}

void tQmvGenericItem::Store(tQmvStream& S) {
    for (const QString& t : Texts) S.WriteStr(t);
    writeBlock(S, Numbers);
    writeBlock(S, Amounts);
    writeBlock(S, Flags);
    writeBlock(S, Dates);
}

bool tQmvGenericItem::LoadFromFile(const QString& fileName) { return ItemLoadFromFile(this, fileName); }

bool tQmvGenericItem::SaveToFile(const QString& fileName) { return ItemSaveToFile(this, fileName); }

void tQmvGenericItem::AssignFrom(const tQmvGenericItem* source) {
    if (source == this) return;
    if (source) {
        std::copy(std::begin(source->Texts), std::end(source->Texts), std::begin(Texts));
        std::copy(std::begin(source->Numbers), std::end(source->Numbers), std::begin(Numbers));
        std::copy(std::begin(source->Amounts), std::end(source->Amounts), std::begin(Amounts));
        std::copy(std::begin(source->Flags), std::end(source->Flags), std::begin(Flags));
        std::copy(std::begin(source->Dates), std::end(source->Dates), std::begin(Dates));
    } else {
        for (QString& t : Texts) t.clear();
        zeroBlock(Numbers);
        zeroBlock(Amounts);
        zeroBlock(Flags);
        zeroBlock(Dates);
    }
}

void tQmvMegaItem::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    for (QString& t : MegaTexts) t = S.ReadStr();
    readBlock(S, MegaNumbers);
    readBlock(S, MegaAmounts);
    readBlock(S, MegaFlags);
    readBlock(S, MegaDates);
}

void tQmvMegaItem::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    for (const QString& t : MegaTexts) S.WriteStr(t);
    writeBlock(S, MegaNumbers);
    writeBlock(S, MegaAmounts);
    writeBlock(S, MegaFlags);
    writeBlock(S, MegaDates);
}

void tQmvMegaItem::AssignFrom(const tQmvGenericItem* source) {
    if (source == this) return;
    tQmvGenericItem::AssignFrom(source);
    if (!source) {
        for (QString& t : MegaTexts) t.clear();
        zeroBlock(MegaNumbers);
        zeroBlock(MegaAmounts);
        zeroBlock(MegaFlags);
        zeroBlock(MegaDates);
    } else if (auto* mega = dynamic_cast<const tQmvMegaItem*>(source)) {
        std::copy(std::begin(mega->MegaTexts), std::end(mega->MegaTexts), std::begin(MegaTexts));
        std::copy(std::begin(mega->MegaNumbers), std::end(mega->MegaNumbers), std::begin(MegaNumbers));
        std::copy(std::begin(mega->MegaAmounts), std::end(mega->MegaAmounts), std::begin(MegaAmounts));
        std::copy(std::begin(mega->MegaFlags), std::end(mega->MegaFlags), std::begin(MegaFlags));
        std::copy(std::begin(mega->MegaDates), std::end(mega->MegaDates), std::begin(MegaDates));
    }
}

bool ItemLoadFromFile(tQmvGenericItem* item, const QString& fileName) {
    if (!item || fileName.isEmpty()) return false;
    bool result = false;
    try {
        tQmvStream stream;
        stream.LoadFromFile(qmvfs::resolveCase(fileName));
        item->Load(stream);
        result = true;
    } catch (...) {
        // A missing file is no failure: it is made below.
        if (QFileInfo::exists(qmvfs::resolveCase(fileName)))
            qCWarning(lcBase) << "Reading" << fileName << "failed:" << ExceptionMessage(std::current_exception());
    }
    if (!result && !QFileInfo::exists(qmvfs::resolveCase(fileName))) ItemSaveToFile(item, fileName);
    return result;
}

bool ItemSaveToFile(tQmvGenericItem* item, const QString& fileName) {
    if (!item || fileName.isEmpty()) return false;
    try {
        tQmvStream stream;
        item->Store(stream);
        const QString path = qmvfs::resolveCase(fileName);
        MakeFileWritable(path);
        stream.SaveToFile(path);
        return true;
    } catch (...) {
        qCWarning(lcBase) << "Writing" << fileName << "failed:" << ExceptionMessage(std::current_exception());
        return false;
    }
}

void RegisterQmvGenericListTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::tQmvGenericItem);
    if (done && done->ClassRef == &tQmvGenericItem::StaticClass()) return;
    RegisterType<tQmvGenericItem>(qmvid::tQmvGenericItem);
    RegisterType<tQmvGenericLIst>(qmvid::tQmvGenericLIst);
    RegisterType<tQmvMegaItem>(qmvid::tQmvMegaItem);
}
