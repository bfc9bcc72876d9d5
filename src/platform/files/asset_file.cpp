// The words the log uses for each reason an asset could not be used.
#include "platform/files/asset_file.h"

const char* DescribeAssetProblem(AssetProblem problem) {
  switch (problem) {
    case AssetProblem::kNone:
      return "no problem";
    case AssetProblem::kMissing:
      return "missing";
    case AssetProblem::kNotRegularFile:
      return "not a regular file";
    case AssetProblem::kUnreadable:
      return "unreadable";
    case AssetProblem::kTooLarge:
      return "too large";
    case AssetProblem::kCorrupt:
      return "corrupt";
  }
  return "unknown";
}
