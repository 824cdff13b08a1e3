/*
 * Runs ParentFolder over a table of paths: closing slashes are dropped before the last name is cut
 * off, so "/home/user//" gives "/home", while a bare name or an empty path gives ".".
 */
#include "platform/parent_folder.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(ParentFolder, TheTextBeforeTheLastSlash) {
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {
      {"/home/user/data.dat", "/home/user"},
      {"/home/user/sub/", "/home/user"},
      {"/home/user//", "/home"},
      {"/data.dat", "/"},
      {"/", "/"},
      {"//", "/"},
      {"data.dat", "."},
      {"sub/data.dat", "sub"},
      {".", "."},
      {"", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ParentFolder(c.path), c.parent);
  }
}

}  // namespace
}  // namespace morvalix
