// The captions (string ids) and pictures (browse tool-bar images) the
// respond button shows for the form it answers.
#pragma once

#include "platform/core/Types.h"

namespace RespondButton {

constexpr UINT kTextCommitNew = 499; // "提交"
constexpr UINT kTextCommit = 500;    // " 提交 "
constexpr UINT kTextBrowse = 516;    // "浏览"
constexpr int kImageCommitNew = 6;
constexpr int kImageCommit = 9;
constexpr int kImageBrowse = 21;

} // namespace RespondButton
