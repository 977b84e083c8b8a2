#include "F_Main.h"

#include <windows.h>

#include "descriptor/TagReader.h"
#include "os/CodePage.h"
#include "os/Files.h"
#include "rtl/AsciiCase.h"
#include "rtl/Exception.h"
#include "rtl/Path.h"
#include "shell/CommandLineIntake.h"
#include "toolkit/Layout.h"
#include "toolkit/MessageBox.h"

TFormMain* FormMain = nullptr;

namespace {

using toolkit::Control;
using toolkit::TAlign;

const char kOneEmptyLine[] = "\r\n";

// The controls at 96 pixels per inch, parents before their children, in tab order.
constexpr toolkit::TLayoutRow kRows[] = {
    // control                         parent                         id                      left top width height  text
    {Control<&TFormMain::Label1>,     nullptr,                       FormMainId::Label1,     {16, 16, 132, 13},   "Command Line Parameters: ", TAlign::None},
    {Control<&TFormMain::lblCmdLine>, nullptr,                       FormMainId::lblCmdLine, {16, 32, 141, 13},   "-----------------------------------------------", TAlign::None},
    {Control<&TFormMain::pgc>,        nullptr,                       FormMainId::pgc,        {8, 72, 689, 305},   "", TAlign::None},
    {Control<&TFormMain::TabSheet1>,  Control<&TFormMain::pgc>,      FormMainId::TabSheet1,  {},                  "---------", TAlign::None},
    {Control<&TFormMain::memXML>,     Control<&TFormMain::TabSheet1>, FormMainId::memXML,    {},                  kOneEmptyLine, TAlign::Client},
    {Control<&TFormMain::TabSheet2>,  Control<&TFormMain::pgc>,      FormMainId::TabSheet2,  {},                  "-------", TAlign::None},
    {Control<&TFormMain::memDAT>,     Control<&TFormMain::TabSheet2>, FormMainId::memDAT,    {},                  kOneEmptyLine, TAlign::Client},
};

// Holds the document active for one scope: parsed on entry, discarded on every way out.
class ActiveDocument {
 public:
  explicit ActiveDocument(TXMLDocument& document) : document_(document) { document_.SetActive(true); }
  ~ActiveDocument() { document_.SetActive(false); }
  ActiveDocument(const ActiveDocument&) = delete;
  ActiveDocument& operator=(const ActiveDocument&) = delete;

 private:
  TXMLDocument& document_;
};

// Only the letters A to Z change; the root name is compared byte for byte after this.
std::string LowerAsciiLetters(std::string text) {
  for (char& c : text) c = rtl::LowerAscii(c);
  return text;
}

constexpr toolkit::TFormLayout kLayout = {
    L"TFormMain", "Quenlith", {341, 179, 736, 419}, L"MS Sans Serif", 11, 13, kRows,
};

}  // namespace

TFormMain::TFormMain() : TForm(kLayout) {
  OnCreate = [this](toolkit::TForm& sender) { FormCreate(sender); };
}

void TFormMain::FormCreate(toolkit::TForm&) {
  const rtl::CodePage& codePage = os::SystemCodePage();

  // Command-line intake: the parameter line into lblCmdLine, the descriptor path (the last
  // argument that is not a switch, empty when there is none) into XML.
  const shell::Intake intake = shell::TakeCommandLine(GetCommandLineA(), codePage);
  XML.SetFileName(codePage.ToUtf16(intake.descriptorPath));
  lblCmdLine.SetCaption(intake.parameterLine);

  // Load sequence. A descriptor that does not exist is ignored without a message.
  const std::string descriptorPath = codePage.FromUtf16(XML.FileName());
  if (!os::FileExists(descriptorPath)) return;
  TabSheet1.SetCaption(rtl::ExtractFileName(descriptorPath, codePage));
  memXML.LoadFromFile(descriptorPath);  // an error here leaves FormCreate

  std::string dataPath;
  bool deleteAfterLoad = false;
  try {
    const ActiveDocument active(XML);  // deactivated on every way out, before any error box
    const xml::Element* root = XML.DocumentElement();
    if (root == nullptr) throw rtl::Exception("The descriptor holds no root element");
    const std::string rootName = codePage.FromUtf16(root->Name());
    if (LowerAsciiLetters(rootName) != "generalcourse") throw rtl::Exception("Root Node \"" + rootName + "\" is unknown");
    if (!root->HasChildNodes()) throw rtl::Exception("No Data");
    if (!ReadTagValue("DataFileName", &dataPath, ttString)) throw rtl::Exception("Tag \"DataFileName\" is missing");
    dataPath.insert(0, rtl::ExtractFilePath(descriptorPath, codePage));
    if (!os::FileExists(dataPath)) throw rtl::Exception("File \"" + dataPath + "\" not found.");
    if (!ReadTagValue("DeleteAfterLoad", &deleteAfterLoad, ttBoolean)) deleteAfterLoad = false;
  } catch (const rtl::Exception& error) {
    toolkit::MessageDlgError(codePage.FromUtf16(u"File: " + XML.FileName() + u"\r\n") + error.Message());
    return;
  }

  TabSheet2.SetCaption(rtl::ExtractFileName(dataPath, codePage));
  memDAT.LoadFromFile(dataPath);  // an error here leaves FormCreate; nothing is deleted
  if (deleteAfterLoad) {
    os::DeleteFileQuietly(codePage.FromUtf16(XML.FileName()));
    os::DeleteFileQuietly(dataPath);
  }
}

bool ReadTagValue(std::string_view tagName, void* value, int32_t tagType) {
  return descriptor::ReadTag(FormMain->XML, tagName, value, tagType);
}
