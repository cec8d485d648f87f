#pragma once

#include <string>

#include "platform/ui/base/DelegateLifetime.h"
#include "platform/ui/base/IndexPath.h"
#include "platform/ui/lists/collection/CollectionViewCell.h"

namespace ui {

class CollectionView;

// What a collection shows; the supplementary views (section headers and footers) are
// optional.
class CollectionViewDataSource : public virtual DelegateLifetime {
  public:
    virtual long numberOfSections(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    virtual CollectionViewCellPtr cellForItem(CollectionView&, const IndexPath&) = 0;
    // kind: CollectionView::kElementKindSectionHeader or ...Footer. Null: none.
    virtual ViewPtr viewForSupplementaryElement(CollectionView&, const std::string& /*kind*/,
                                                const IndexPath&) {
        return nullptr;
    }
};

}  // namespace ui
