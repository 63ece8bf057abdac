/*
 * Checks the order in which a fallback setter asks its two sources, with a fake in place of each.
 * The second is asked only after NotPermitted, and its answer then becomes the result.
 */
#include <gtest/gtest.h>

#include "FakeSystemTimeSetter.h"
#include "platform/FallbackTimeSetter.h"

namespace zelvori {
namespace {

TEST(FallbackTimeSetter, AsksTheTimeServiceOnlyWhenNotPermitted) {
    using S = ClockSetResult::Status;
    struct Case {
        S first;
        bool secondAsked;
        S result;
    } cases[] = {
        {S::Ok, false, S::Ok},
        {S::NotPermitted, true, S::Failed},
        {S::Failed, false, S::Failed},
    };
    for (const auto& c : cases) {
        test::FakeSystemTimeSetter direct, service;
        direct.result = {c.first, "direct"};
        // The service fails in every case, so NotPermitted turning into Failed shows whose answer
        // came back.
        service.result = {S::Failed, "service"};
        FallbackTimeSetter setter(direct, service);
        const auto r = setter.setUtc(1118836800);
        EXPECT_EQ(direct.requested, std::vector<std::int64_t>{1118836800});
        EXPECT_EQ(service.requested.size(), c.secondAsked ? 1u : 0u);
        EXPECT_EQ(r.status, c.result);
        if (c.secondAsked) {
            EXPECT_EQ(r.detail, "service");
        }
    }
}

}  // namespace
}  // namespace zelvori
