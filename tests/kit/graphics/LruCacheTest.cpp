/*
 * Checks kit::LruCache at capacity 2: find counts as a use that spares an entry, inserting past
 * capacity evicts the least recently used key, and reinserting a key replaces its value.
 */
#include "kit/graphics/LruCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LruCacheTest, DropsTheLeastRecentlyUsedEntry) {
  kit::LruCache<std::string, int> cache(2);
  cache.insert("a", 1);
  cache.insert("b", 2);
  ASSERT_NE(cache.find("a"), nullptr);  // "a" is now the most recent
  // With "a" just refreshed by find, "b" is the oldest, so inserting "c" into the full cache
  // evicts "b".
  cache.insert("c", 3);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.find("b"), nullptr);
  ASSERT_NE(cache.find("a"), nullptr);
  EXPECT_EQ(*cache.find("a"), 1);
  EXPECT_EQ(*cache.find("c"), 3);
}

TEST(LruCacheTest, InsertingAnExistingKeyReplacesItsValue) {
  kit::LruCache<std::string, int> cache(2);
  cache.insert("a", 1);
  cache.insert("a", 5);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(*cache.find("a"), 5);
  cache.clear();
  EXPECT_EQ(cache.find("a"), nullptr);
}

}  // namespace
