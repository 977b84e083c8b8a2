// TXMLDocument: the window's XML document component. Holds a file name, parses that file
// on activation into a DOM, answers questions about the root element, and discards the
// document on deactivation. It never writes the file.
#pragma once

#include <memory>
#include <string>

#include "xml/Dom.h"

class TXMLDocument {
 public:
  TXMLDocument();
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  const std::u16string& FileName() const noexcept { return fileName_; }
  void SetFileName(std::u16string fileName) { fileName_ = std::move(fileName); }

  bool Active() const noexcept { return document_ != nullptr; }
  // true: reads and parses FileName; on failure throws rtl::Exception with the load
  // message ("<description>\r\nLine: <n>\r\n<source text>") and stays inactive.
  // false: drops the document (nothing when already inactive).
  void SetActive(bool active);

  // The root element, or null for a document without one. Throws rtl::Exception when the
  // component is inactive.
  const xml::Element* DocumentElement() const;

 private:
  std::u16string fileName_;
  std::unique_ptr<xml::Document> document_;
};
