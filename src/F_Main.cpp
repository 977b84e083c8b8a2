#include "F_Main.h"

#include <windows.h>

#include <new>
#include <optional>
#include <string>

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

// The root element's name, compared as written: only the letters A to Z change case, so that
// no look-alike of another script or width passes.
bool IsCourseRoot(std::u16string_view name) {
  return rtl::EqualsIgnoringAsciiCase(name, std::u16string_view(u"generalcourse"));
}

// The descriptor tag's text as the document holds it, for the data file's name, which must
// reach the file system without passing through the ANSI code page. It fails exactly where
// ReadTagValue(tagName, ..., ttString) fails.
std::optional<std::u16string> ReadTagText(std::u16string_view tagName) {
  return descriptor::ReadTagText(FormMain->XML, tagName);
}

// The load sequence's error box: the descriptor path, then the message below it.
void ShowLoadError(const std::u16string& descriptorPath, std::string_view message) {
  const rtl::CodePage& codePage = os::SystemCodePage();
  toolkit::MessageDlgError(codePage.FromUtf16(u"File: " + descriptorPath + u"\r\n") + std::string(message));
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
  // argument that is not a switch, empty when there is none) into XML. Both come from the
  // command line as the system holds it, in UTF-16; only what is shown is 8-bit.
  const shell::Intake intake = shell::TakeCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  XML.SetFileName(intake.descriptorPath);
  lblCmdLine.SetCaption(codePage.FromUtf16(intake.parameterLine));

  // Load sequence. A descriptor that does not exist is ignored without a message. Every file
  // operation takes the exact UTF-16 names.
  const std::u16string descriptorPath = XML.FileName();
  if (!os::FileExists(descriptorPath)) return;
  TabSheet1.SetCaption(codePage.FromUtf16(rtl::ExtractFileName(descriptorPath)));
  memXML.LoadFromFile(descriptorPath);  // an error here leaves FormCreate

  std::u16string dataPath;
  bool deleteAfterLoad = false;
  try {
    const ActiveDocument active(XML);  // deactivated on every way out, before any error box
    const xml::Element* root = XML.DocumentElement();
    if (root == nullptr) throw rtl::Exception("The descriptor holds no root element");
    if (!IsCourseRoot(root->Name()))
      throw rtl::Exception("Root Node \"" + codePage.FromUtf16(root->Name()) + "\" is unknown");
    if (!root->HasChildNodes()) throw rtl::Exception("No Data");
    std::optional<std::u16string> dataFileName = ReadTagText(u"DataFileName");
    if (!dataFileName) throw rtl::Exception("Tag \"DataFileName\" is missing");
    // The descriptor's folder as the system reads its path (a forward slash splits too), then
    // the tag's text as it stands.
    dataPath = std::u16string(rtl::SystemFolderPart(descriptorPath)) + *dataFileName;
    if (!os::FileExists(dataPath)) throw rtl::Exception("File \"" + codePage.FromUtf16(dataPath) + "\" not found.");
    if (!ReadTagValue("DeleteAfterLoad", &deleteAfterLoad, ttBoolean)) deleteAfterLoad = false;
  } catch (const rtl::Exception& error) {
    ShowLoadError(XML.FileName(), error.Message());
    return;
  } catch (const std::bad_alloc&) {
    ShowLoadError(XML.FileName(), "Not enough memory to read the descriptor");
    return;
  }

  TabSheet2.SetCaption(codePage.FromUtf16(rtl::ExtractFileName(dataPath)));
  memDAT.LoadFromFile(dataPath);  // an error here leaves FormCreate; nothing is deleted
  if (deleteAfterLoad) {
    os::DeleteFileQuietly(XML.FileName());
    os::DeleteFileQuietly(dataPath);
  }
}

bool ReadTagValue(std::string_view tagName, void* value, int32_t tagType) {
  return descriptor::ReadTag(FormMain->XML, tagName, value, tagType);
}
