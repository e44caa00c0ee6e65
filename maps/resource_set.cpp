/*
 * Handles dictionaries, word lists and id maps through one variant of slot pointers, so saving,
 * loading and dropping are each written once. A SetPart points at its owner's unique_ptr and does
 * not own the object; the slot must outlive the part, and a change made through it shows in the
 * owner at once. The functions over a vector of parts keep to its order. BuildPairSides works on
 * the slots directly and finishes both dictionaries before it starts the lists, whose items need
 * the ids found there.
 */
#include "resource_set.h"

#include <new>
#include <type_traits>
#include <utility>

#include "file_problem.h"
#include "id_maps.h"
#include "pdat.h"
#include "text_fields.h"
#include "word_list.h"

SetPart::SetPart(std::unique_ptr<CPDAT>& slot, std::string path, int32_t mode)
    : slot_(&slot), path_(std::move(path)), mode_(mode) {}

SetPart::SetPart(std::unique_ptr<CWordList>& slot, std::string path, bool scrambled)
    : slot_(&slot), path_(std::move(path)), scrambled_(scrambled) {}

SetPart::SetPart(std::unique_ptr<CIDMaps>& slot, std::string path) : slot_(&slot), path_(std::move(path)) {}

bool SetPart::Present() const {
  return std::visit([](auto* slot) { return static_cast<bool>(*slot); }, slot_);
}

bool SetPart::Save() const {
  if (!Present()) {
    file_problem::Unusable(path_, "not written: its part was never built");
    return false;
  }
  return std::visit([&](auto* slot) { return (*slot)->Save(path_.c_str()); }, slot_);
}

bool SetPart::Load() {
  return std::visit(
      [this](auto* slot) {
        using T = typename std::decay_t<decltype(*slot)>::element_type;
        // Loading goes into a separate object, so the slot ends up with a completely loaded one or
        // with none; the former object goes in both cases.
        std::unique_ptr<T> object;
        if constexpr (std::is_same_v<T, CPDAT>)
          object = std::make_unique<CPDAT>(mode_);
        else if constexpr (std::is_same_v<T, CWordList>)
          object = std::make_unique<CWordList>(scrambled_, nullptr);
        else
          object = std::make_unique<CIDMaps>();
        if (!object->Load(path_.c_str())) {
          slot->reset();
          return false;
        }
        *slot = std::move(object);
        return true;
      },
      slot_);
}

void SetPart::Drop() {
  std::visit([](auto* slot) { slot->reset(); }, slot_);
}

size_t SaveParts(const std::vector<SetPart>& parts, bool absentFails) {
  // With absentFails set, an absent part still reaches SetPart::Save, which notes the problem and
  // returns false.
  for (size_t i = 0; i < parts.size(); ++i)
    if ((parts[i].Present() || absentFails) && !parts[i].Save()) return i;
  return parts.size();
}

size_t LoadParts(std::vector<SetPart>& parts, size_t from) {
  for (size_t i = from; i < parts.size(); ++i)
    if (!parts[i].Load()) return i;
  return parts.size();
}

void DropParts(std::vector<SetPart>& parts, size_t end) {
  for (size_t i = 0; i < end && i < parts.size(); ++i) parts[i].Drop();
}

void BuildPairSides(const std::vector<StringPair>& pairs, std::unique_ptr<CPDAT>& sourceDict,
                    std::unique_ptr<CWordList>& sourceList, std::unique_ptr<CPDAT>& targetDict,
                    std::unique_ptr<CWordList>& targetList) {
  sourceDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  targetDict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  sourceDict->ResetBuild();
  targetDict->ResetBuild();
  for (const StringPair& p : pairs) {
    // The word count before the call is offered as the next id: sources A, B, A, C end with A = 0,
    // B = 1, C = 2.
    sourceDict->AddWord(p.source.c_str(), sourceDict->GetWordCount());
    targetDict->AddWord(p.target.c_str(), targetDict->GetWordCount());
  }
  sourceDict->Build();
  targetDict->Build();
  sourceList = std::make_unique<CWordList>(true, sourceDict.get());
  targetList = std::make_unique<CWordList>(true, targetDict.get());
  sourceList->Reset();
  targetList->Reset();
  for (const StringPair& p : pairs) {
    const char* s = text_fields::SkipBom(p.source.c_str());
    const char* t = text_fields::SkipBom(p.target.c_str());
    // AddItem fails only when memory runs out; an incomplete list is no use.
    if (!sourceList->AddItem(s, sourceDict->Search(s)) || !targetList->AddItem(t, targetDict->Search(t)))
      throw std::bad_alloc();
  }
  sourceList->BuildIndex();
  targetList->BuildIndex();
}
