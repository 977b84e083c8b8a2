// The main window: the command-line label, the page control with the descriptor's page and
// the data file's page, and the XML document component that holds the descriptor.
#pragma once

#include <cstdint>
#include <string_view>

#include "descriptor/TagType.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/PageControl.h"
#include "toolkit/TabSheet.h"
#include "xml/XMLDocument.h"

// Control IDs of the main window's controls (GetDlgCtrlID), for tools that read the window.
namespace FormMainId {
constexpr int Label1 = 101;
constexpr int lblCmdLine = 102;
constexpr int pgc = 103;
constexpr int TabSheet1 = 104;
constexpr int memXML = 105;
constexpr int TabSheet2 = 106;
constexpr int memDAT = 107;
}  // namespace FormMainId

class TFormMain : public toolkit::TForm {
 public:
  TFormMain();

  toolkit::TLabel lblCmdLine;
  toolkit::TPageControl pgc;
  toolkit::TTabSheet TabSheet1;
  toolkit::TTabSheet TabSheet2;
  toolkit::TMemo memXML;
  TXMLDocument XML;
  toolkit::TMemo memDAT;
  toolkit::TLabel Label1;

  // The creation handler: all of the program's work, before the window is first shown.
  void FormCreate(toolkit::TForm& sender);
};

// The one main window; assigned as soon as it is allocated, before its layout is built.
extern TFormMain* FormMain;

// Reads the descriptor tag tagName of FormMain's XML document into *value, a variable of
// the type that tagType (a TTagType code) names; true when the read succeeded. Shows
// nothing; see descriptor::ReadTag for what each failure leaves in *value.
bool ReadTagValue(std::string_view tagName, void* value, int32_t tagType);
