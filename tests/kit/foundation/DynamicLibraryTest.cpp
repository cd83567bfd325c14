/*
 * Checks loading a shared library, resolving a symbol into a typed function pointer, and the error
 * texts for a missing symbol and a missing library.
 */
#include "kit/foundation/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DynamicLibraryTest, ResolvesFunctionsAndSaysWhatIsMissing) {
  std::string error;
  auto libc = kit::DynamicLibrary::open("libc.so.6", error);
  ASSERT_TRUE(libc.has_value()) << error;
  decltype(&std::strlen) length = nullptr;
  // resolve fills the function pointer passed by reference, so its type comes from the variable.
  ASSERT_TRUE(libc->resolve("strlen", length, error));
  EXPECT_EQ(length("quibo"), 5u);

  decltype(&std::strlen) absent = nullptr;
  EXPECT_FALSE(libc->resolve("no_such_function_here", absent, error));
  // A failed resolve leaves the pointer null, and the error names both the library and the symbol.
  EXPECT_EQ(absent, nullptr);
  EXPECT_EQ(error, "libc.so.6 has no no_such_function_here");

  EXPECT_FALSE(kit::DynamicLibrary::open("libquibo-absent.so.1", error).has_value());
  EXPECT_TRUE(error.starts_with("cannot load libquibo-absent.so.1: ")) << error;
}

}  // namespace
