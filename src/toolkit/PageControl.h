// TPageControl: a tab control (SysTabControl32) with its tabs on top in one row, each as wide
// as its caption, that shows one of its pages (TTabSheet, child windows of the tab control)
// at a time. Clicking a tab, or the arrow keys while it has the focus, shows that tab's page;
// SelectNextPage does the same for the keyboard's page keys (Ctrl+Tab and the like).
#pragma once

#include <string>
#include <vector>

#include "toolkit/WinControl.h"

namespace toolkit {

class TTabSheet;

class TPageControl : public TWinControl {
 public:
  int PageCount() const noexcept { return static_cast<int>(pages_.size()); }
  // Pages by index, in the order they were created: 0 is the first.
  TTabSheet& Pages(int index) const { return *pages_.at(static_cast<size_t>(index)); }
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  // Shows the next page (the previous one when forward is false), wrapping around, the way a
  // click on its tab does: the parent is asked with TCN_SELCHANGING and may refuse, and
  // TCN_SELCHANGE follows the change.
  void SelectNextPage(bool forward);

 protected:
  TCreateParams CreateParams() const override;
  LRESULT Notify(const NMHDR& header) override;

 private:
  friend class TTabSheet;
  // Adds a tab at the end and returns the area its page covers.
  TBounds AddTab(const std::u16string& caption);
  void AddPage(TTabSheet& page);
  void SetTabCaption(const TTabSheet& page, const std::u16string& caption);
  TBounds PageArea() const;
  void ShowActivePage();
  LRESULT SendNotification(UINT code);

  std::vector<TTabSheet*> pages_;
};

}  // namespace toolkit
