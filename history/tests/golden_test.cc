// Every indicator export on one fixed series of 60 day bars, against values worked out by hand
// for the first six bars (derivations beside each table). The same bars as one-minute bars
// check the minute forms; a dividend on bar 3 checks the adjusted (R) forms.
#include <gtest/gtest.h>

#include <vector>

#include "history/history.h"
#include "history_files.h"
#include "platform_testing/temp_home.h"

using namespace history_test;

namespace {

constexpr int kBars = 60;

//  i   O    H    L    C    V
//  0  100  110   90  105  1000
//  1  105  115  100  110  2000
//  2  110  112   95  100  1500
//  3  100  108   98  104  1200   DivRight 1, Ref 50: bars 0-2 adjusted by 50 / 100 = 0.5
//  4  104  120  103  118  3000
//  5  118  119  110  112  2500
// then closes 100 + (7i mod 23) with the open at the previous close.
std::vector<Bar> Series() {
  const int32_t first[6][5] = {{100, 110, 90, 105, 1000}, {105, 115, 100, 110, 2000}, {110, 112, 95, 100, 1500},
                               {100, 108, 98, 104, 1200}, {104, 120, 103, 118, 3000}, {118, 119, 110, 112, 2500}};
  std::vector<Bar> bars;
  for (int i = 0; i < kBars; ++i) {
    Bar b;
    if (i < 6) {
      b = MakeBar(2024, 1, 1, first[i][0], first[i][1], first[i][2], first[i][3], first[i][4]);
    } else {
      int32_t o = bars.back().close, c = 100 + (7 * i) % 23;
      b = MakeBar(2024, 1, 1, o, std::max(o, c) + 3, std::min(o, c) - 2, c, 1000 + 100 * (i % 5));
    }
    b.month = static_cast<uint8_t>(1 + i / 28);  // rising dates in January to March
    b.day = static_cast<uint8_t>(1 + i % 28);
    b.hour = 9;
    b.minute = static_cast<uint8_t>(i % 60);
    b.amt = b.close * b.vol;
    bars.push_back(b);
  }
  bars[3].divRight = 1;
  bars[3].ref = 50;
  return bars;
}

class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string day = BarBlock("600000K", Series());
    ASSERT_EQ(0, hisDayV2HisToDS("600000K", day.data(), static_cast<uint32_t>(day.size()), home.path().c_str()));
    ASSERT_EQ(0, his1MinV2HisToDS("600000K", day.data(), static_cast<uint32_t>(day.size()), home.path().c_str()));
    table = hisOpenStockDayTable(home.path().c_str(), "600000K", 1);
    minutes = hisOpenStockMinTable(home.path().c_str(), "600000K", 1);
    ASSERT_EQ(kBars, hisGetRecordCount(table));
    ASSERT_EQ(kBars, hisGetRecordCount(minutes));
  }
  void TearDown() override {
    hisCloseTable(table);
    hisCloseTable(minutes);
  }
  // The first six values of an output filled by `call`, after checking that the call wrote every
  // one of the 60 values and nothing past them.
  template <class F>
  std::vector<int32_t> First6(F call) {
    std::vector<int32_t> out(kBars + 1, kUnwritten);
    call(out.data());
    EXPECT_EQ(kUnwritten, out[kBars]) << "written past the last bar";
    for (int i = 0; i < kBars; ++i) EXPECT_NE(kUnwritten, out[i]) << "bar " << i << " not written";
    return std::vector<int32_t>(out.begin(), out.begin() + 6);
  }
  using V = std::vector<int32_t>;
  static constexpr int32_t kUnwritten = -123456789;
  platform_testing::TempHome home;
  HISTABLE table = 0, minutes = 0;
};

TEST_F(GoldenTest, MovingAverages) {
  // Close, N 3: 105/1; 215/2 = 107.5 -> 108; 315/3 = 105; 314/3 = 104.67 -> 105; 322/3 = 107.33
  // -> 107; 334/3 = 111.33 -> 111.
  EXPECT_EQ(V({105, 108, 105, 105, 107, 111}), First6([&](int32_t* o) { hisGetStockDayMA(table, 4, 3, 0, o); }));
  // Open, N 2: 100; 102.5 -> 103; 107.5 -> 108; 105; 102; 111.
  EXPECT_EQ(V({100, 103, 108, 105, 102, 111}), First6([&](int32_t* o) { hisGetStockDayMA(table, 1, 2, 0, o); }));
  // High, N 4: 110; 225/2 -> 113; 337/3 = 112.33 -> 112; 445/4 = 111.25 -> 111; 455/4 = 113.75
  // -> 114; 459/4 = 114.75 -> 115.
  EXPECT_EQ(V({110, 113, 112, 111, 114, 115}), First6([&](int32_t* o) { hisGetStockDayMA(table, 2, 4, 0, o); }));
  // Typical price (O+H+L+C) x 0.25 + 0.5: 101, 108, 104, 103, 111, 115; N 2: 101; 104.5 -> 105;
  // 106; 103.5 -> 104; 107; 113.
  EXPECT_EQ(V({101, 105, 106, 104, 107, 113}), First6([&](int32_t* o) { hisGetStockDayMA(table, 5, 2, 0, o); }));
  // Low weighted (kind 8), N 3, W 2: (90 + 180)/3 = 90; (190 + 200)/4 = 97.5 -> 98; 475/5 = 95;
  // (293 + 196)/5 = 97.8 -> 98; (296 + 206)/5 = 100.4 -> 100; (311 + 220)/5 = 106.2 -> 106.
  EXPECT_EQ(V({90, 98, 95, 98, 100, 106}), First6([&](int32_t* o) { hisGetStockDayMA(table, 8, 3, 2, o); }));
  // Volume, N 2: 1000; 1500; 1750; 1350; 2100; 2750.
  EXPECT_EQ(V({1000, 1500, 1750, 1350, 2100, 2750}), First6([&](int32_t* o) { hisGetStockDayVolMA(table, 2, o); }));
  // Amount (C x V: 105000, 220000, 150000, 124800, 354000, 280000), N 3: 105000; 162500;
  // 475000/3 = 158333.3; 494800/3 = 164933.3; 628800/3 = 209600; 758800/3 = 252933.3.
  EXPECT_EQ(V({105000, 162500, 158333, 164933, 209600, 252933}),
            First6([&](int32_t* o) { hisGetStockDayAmtMA(table, 3, o); }));
}

TEST_F(GoldenTest, KD) {
  // N 3. HHV/LLV: 110/90, 115/90, 115/90, 115/95, 120/95, 120/98.
  // RSV = P((C - LLV)/(HHV - LLV)): 15/20 -> 7500; 20/25 -> 8000; 10/25 -> 4000; 9/20 -> 4500;
  //   23/25 -> 9200; 14/22 = 0.63636 -> 63641.4 -> 6364.
  // K = (RSV + 2K')/3 rounded from 5000: 17500/3 -> 5833; 19666/3 -> 6555; 17110/3 -> 5703;
  //   15906/3 = 5302; 19804/3 -> 6601; 19566/3 = 6522.
  // D = (K + 2D')/3 from 5000: 15833/3 -> 5278; 17111/3 -> 5704; 17111/3 -> 5704; 16710/3 = 5570;
  //   17741/3 -> 5914; 18350/3 -> 6117.
  // J1 = 3D - 2K, J2 = 3K - 2D.
  std::vector<int32_t> rsv(kBars), k(kBars), d(kBars), j1(kBars), j2(kBars);
  hisGetStockDayKD(table, 3, rsv.data(), k.data(), d.data(), j1.data(), j2.data());
  auto head = [](const std::vector<int32_t>& v) { return V(v.begin(), v.begin() + 6); };
  EXPECT_EQ(V({7500, 8000, 4000, 4500, 9200, 6364}), head(rsv));
  EXPECT_EQ(V({5833, 6555, 5703, 5302, 6601, 6522}), head(k));
  EXPECT_EQ(V({5278, 5704, 5704, 5570, 5914, 6117}), head(d));
  EXPECT_EQ(V({4168, 4002, 5706, 6106, 4540, 5307}), head(j1));
  EXPECT_EQ(V({6943, 8257, 5701, 4766, 7975, 7332}), head(j2));
}

TEST_F(GoldenTest, RelativeStrength) {
  // Changes: +5, -10, +4, +14, -6. N 3 sliding sums: U/D = 5/0 -> 10000; 5/10 -> 33338.3 x 0.1
  // -> 3333; 9/10 -> 47373.4 -> 4737; drop +5: 18/10 -> 64290.7 -> 6429; drop -10: 18/6 ->
  // 75005 x 0.1 = 7500.5 -> 7500.
  EXPECT_EQ(V({5000, 10000, 3333, 4737, 6429, 7500}), First6([&](int32_t* o) { hisGetStockDayRSI(table, 3, o); }));
  // Averages, each (x x 10 / div + 5) x 0.1: i=1: Au = 5/2 -> 3, Ad = 0; i=2: Au = 6/3 = 2
  // (25 x 0.1 = 2.5 -> 2), Ad = 10/3 -> 3; i=3 (N): Au = (4 + 4)/3 -> 3, Ad = 6/3 -> 2;
  // i=4: Au = (6 + 14)/3 -> 7, Ad = 4/3 -> 1; i=5: Au = 14/3 -> 5, Ad = (2 + 6)/3 -> 3.
  // Values: 3/0 -> 10000; 2/3 -> 4000; 3/2 -> 6000; 7/1 -> 8750; 5/3 -> 6250.
  EXPECT_EQ(V({5000, 10000, 4000, 6000, 8750, 6250}), First6([&](int32_t* o) { hisGetStockDayAveRSI(table, 3, o); }));
  // Williams %R, N 3: (HHV - C)/(HHV - LLV): 5/20, 5/25, 15/25, 11/20, 2/25, 8/22 = 0.3636 -> 3636.
  EXPECT_EQ(V({2500, 2000, 6000, 5500, 800, 3636}), First6([&](int32_t* o) { hisGetStockDayWMSR(table, 3, o); }));
  // PSY, N 2, rising bars 1, 3, 4: 0; 1/1; 1/2; (0 + 1)/2; (1 + 1)/2; (1 + 0)/2.
  EXPECT_EQ(V({0, 10000, 5000, 5000, 10000, 5000}), First6([&](int32_t* o) { hisGetStockDayPSY(table, 2, o); }));
}

TEST_F(GoldenTest, ArBrBias) {
  // H - O: 10, 10, 2, 8, 16, 1; O - L: 10, 5, 15, 2, 1, 8. N 3: 10/10; 20/15 -> 13333; 22/30 ->
  // 7333; 20/22 -> 9091; 26/18 -> 14444; 25/11 -> 22727.
  EXPECT_EQ(V({10000, 13333, 7333, 9091, 14444, 22727}), First6([&](int32_t* o) { hisGetStockDayAR(table, 3, o); }));
  // H - PC: 10, 2, 8, 16, 1; PC - L: 5, 15, 2, 1, 8 (bars 1-5). N 3, truncated: 10000; 10/5;
  // 12/20; 20/22 -> 9090; 26/18 -> 14444; 25/11 -> 22727.
  EXPECT_EQ(V({10000, 20000, 6000, 9090, 14444, 22727}), First6([&](int32_t* o) { hisGetStockDayBR(table, 3, o); }));
  // MA = R(average close, N 3): 105, R(107.5) = 108, 105, R(104.67) = 105, R(107.33) = 107,
  // R(111.33) = 111. P((C - MA)/MA): 0; 2/108 -> 185; -5/105 = -0.047619 -> trunc(-4756.9)
  // = -4756 -> -475; -1/105 -> trunc(-947.4) -> -94; 11/107 -> 1028; 1/111 -> 90.
  EXPECT_EQ(V({0, 185, -475, -94, 1028, 90}), First6([&](int32_t* o) { hisGetStockDayBIAS(table, 3, o); }));
}

TEST_F(GoldenTest, Macd) {
  // S 2, L 3, G 2. P = R((H + L + 2C)/4): -, 109, 102, 104, 115, 113.
  // EMA_S (m = 2): R((E + 2P)/3): 73 (72.67), 92 (277/3), 100, 110, 112.
  // EMA_L (m = 1 at i = 1, then 3): R(2P/2) = 109; R((2E + 2P)/4): 106 (105.5), 105, 110, 112
  // (111.5). DIF: -36, -14, -5, 0, 0.
  // DEA (g = 2): R((DEA + 2 DIF)/3) with R(x) = trunc(trunc(10x + 5)/10): R(-24) = -23;
  // R(-17) = -16; R(-26/3) = trunc(-81.7)/10 = -8; R(-8/3) = -2; R(-2/3) = 0.
  std::vector<int32_t> dea(kBars), dif(kBars), es(kBars), el(kBars);
  hisGetStockDayMACD(table, 2, 3, 2, dea.data(), dif.data(), es.data(), el.data());
  auto head = [](const std::vector<int32_t>& v) { return V(v.begin(), v.begin() + 6); };
  EXPECT_EQ(V({0, 73, 92, 100, 110, 112}), head(es));
  EXPECT_EQ(V({0, 109, 106, 105, 110, 112}), head(el));
  EXPECT_EQ(V({0, -36, -14, -5, 0, 0}), head(dif));
  EXPECT_EQ(V({0, -23, -16, -8, -2, 0}), head(dea));
  // Each line is optional: DEA alone gives the same values.
  EXPECT_EQ(V({0, -23, -16, -8, -2, 0}),
            First6([&](int32_t* o) { hisGetStockDayMACD(table, 2, 3, 2, o, nullptr, nullptr, nullptr); }));
}

TEST_F(GoldenTest, ObvMtmRoc) {
  // OBV: 0, +2000, -1500, +1200, +3000, -2500 -> 0, 2000, 500, 1700, 4700, 2200; average N 2
  // from bar 2: 1250, 1100, 3200, 3450.
  std::vector<int32_t> obv(kBars), obvMa(kBars);
  hisGetStockDayOBV(table, 2, obv.data(), obvMa.data());
  EXPECT_EQ(V({0, 2000, 500, 1700, 4700, 2200}), V(obv.begin(), obv.begin() + 6));
  EXPECT_EQ(V({0, 0, 1250, 1100, 3200, 3450}), V(obvMa.begin(), obvMa.begin() + 6));
  // MTM N 2: 0, 0, -5, -6, 18, 8; average M 3: R(0), R(0), R(-5/3) = -1, R(-11/3) = -3,
  // R(7/3) = 2, R(20/3) = 7.
  std::vector<int32_t> mtm(kBars), mtmMa(kBars);
  hisGetStockDayMTM(table, 2, 3, mtm.data(), mtmMa.data());
  EXPECT_EQ(V({0, 0, -5, -6, 18, 8}), V(mtm.begin(), mtm.begin() + 6));
  EXPECT_EQ(V({0, 0, -1, -3, 2, 7}), V(mtmMa.begin(), mtmMa.begin() + 6));
  // ROC N 2: 100/105 -> 957 -> 95 - 100 = -5; 104/110 -> 950 -> -5; 118/100 -> 1185 -> 18;
  // 112/104 -> 1081 -> 8. Average M 2: 0, 0, R(-2.5) = -2, R(-5) = -4, R(6.5) = 7, R(13) = 13.
  std::vector<int32_t> roc(kBars), rocMa(kBars);
  hisGetStockDayROC(table, 2, 2, roc.data(), rocMa.data());
  EXPECT_EQ(V({0, 0, -5, -5, 18, 8}), V(roc.begin(), roc.begin() + 6));
  EXPECT_EQ(V({0, 0, -2, -4, 7, 13}), V(rocMa.begin(), rocMa.begin() + 6));
}

TEST_F(GoldenTest, Dmi) {
  // Bars 1-5: TR 15, 17, 10, 17, 9; +DM 5, 0, 0, 12, 0; -DM 0, 5, 0, 0, 0.
  // Bar 3 (N): sums 42, 5, 5: +DI = -DI = P(5/42) = 1190; DX = 0; ADX = 0.
  // Bar 4: TR = R(28) + 17 = 45, +DM = R(3.33) + 12 = 15, -DM = 3: +DI = 3333, -DI = 667,
  //   DX = P(2666/4000) = 6665, ADX = R(6665/3) = 2222.
  // Bar 5: TR = 30 + 9 = 39, +DM = 10, -DM = 2: +DI = P(10/39) = 2564, -DI = P(2/39) = 513,
  //   DX = P(2051/3077) = 6666, ADX = R((4444 + 6666)/3) = 3703.
  std::vector<int32_t> pdi(kBars), mdi(kBars), adx(kBars);
  hisGetStockDayDMI(table, 3, pdi.data(), mdi.data(), adx.data());
  EXPECT_EQ(V({0, 0, 0, 1190, 3333, 2564}), V(pdi.begin(), pdi.begin() + 6));
  EXPECT_EQ(V({0, 0, 0, 1190, 667, 513}), V(mdi.begin(), mdi.begin() + 6));
  EXPECT_EQ(V({0, 0, 0, 0, 2222, 3703}), V(adx.begin(), adx.begin() + 6));
}

TEST_F(GoldenTest, Sar) {
  // Bar 0: H - C = 5 < C - L = 15: SAR = R(90 x 0.98) = 88, EP 110, AF 2.
  // Bar 1: H 115 > EP: AF 4, EP 115; SAR += R(27 x 0.04 = 1.08) = 1 -> 89. Bar 2: += R(0.92) -> 90.
  // Bar 3: += R(0.72) -> 91. Bar 4: H 120: AF 6; += R(29 x 0.06 = 1.74) = 2 -> 93.
  // Bar 5: += R(26 x 0.06 = 1.56) = 2 -> 95. No low falls below the SAR.
  EXPECT_EQ(V({88, 89, 90, 91, 93, 95}), First6([&](int32_t* o) { hisGetStockDaySAR(table, o); }));
  EXPECT_EQ(V({88, 89, 90, 91, 93, 95}), First6([&](int32_t* o) { hisGetStockDaySAREx(table, 0, o); }));
  // Mode 1 moves toward the previous close: R(17 x 0.04) = 1 -> 89; R(21 x 0.04) = 1 -> 90;
  // R(10 x 0.04 = 0.4) = 0 -> 90; AF 6: R(14 x 0.06) = 1 -> 91; R(27 x 0.06 = 1.62) = 2 -> 93.
  EXPECT_EQ(V({88, 89, 90, 90, 91, 93}), First6([&](int32_t* o) { hisGetStockDaySAREx(table, 1, o); }));
}

TEST_F(GoldenTest, AdjustedForms) {
  // Bars 0-2 at half price: RClose 53 (52.5 + 0.5), 55, 50, then 104, 118, 112.
  ASSERT_EQ(53, hisGetStockDayRCloseAt(table, 0));
  // MA N 2 over RClose: 53, 54 (54.5), 53 (52.5 + 0.5), 77, 111, 115.
  EXPECT_EQ(V({53, 54, 53, 77, 111, 115}), First6([&](int32_t* o) { hisGetStockDayRMA(table, 4, 2, 0, o); }));
  // RSI N 3 over changes +2, -5, +54, +14, -6: 2/0 -> 10000; 2/5 -> 2857; 56/5 -> 9180;
  // drop +2: 68/5 -> 9315; drop -5: 68/6 -> 9189.
  EXPECT_EQ(V({5000, 10000, 2857, 9180, 9315, 9189}), First6([&](int32_t* o) { hisGetStockDayRRSI(table, 3, o); }));
  // The raw form does not see the dividend.
  EXPECT_EQ(V({105, 108, 105, 102, 111, 115}), First6([&](int32_t* o) { hisGetStockDayMA(table, 4, 2, 0, o); }));
}

TEST_F(GoldenTest, MinuteForms) {
  // Minute typical price is (O+H+L+C) >> 2: 101, 107, 104, 102, 111, 114; N 2: 101; 104 (104 +
  // 0.5); 105.5 -> 106; 103 (103.5); 106.5 -> 107; 112.5 -> 113.
  EXPECT_EQ(V({101, 104, 106, 103, 107, 113}), First6([&](int32_t* o) { hisGetStockMinMA(minutes, 5, 2, 0, o); }));
  EXPECT_EQ(V({5000, 10000, 3333, 4737, 6429, 7500}), First6([&](int32_t* o) { hisGetStockMinRSI(minutes, 3, o); }));
  EXPECT_EQ(V({88, 89, 90, 91, 93, 95}), First6([&](int32_t* o) { hisGetStockMinSAR(minutes, o); }));
}

// Every export of every form fills the whole table and stops at its end, and the forms differ
// only in the fields they read: minute forms equal day forms on the same bars, and R forms equal
// day forms once their window has left the adjusted bars.
TEST_F(GoldenTest, FormsAgreeAndFillEveryBar) {
  using Fn = void (*)(HISTABLE, int, int32_t*);
  struct Trio {
    Fn day, adjusted, minute;
    bool window;    // a sliding window of N bars, which forgets the halved bars
    bool sizeSeen;  // the halving changes early values (PSY only counts rising bars)
  } trios[] = {
      {hisGetStockDayRSI, hisGetStockDayRRSI, hisGetStockMinRSI, true, true},
      {hisGetStockDayAveRSI, hisGetStockDayAveRRSI, hisGetStockMinAveRSI, false, true},
      {hisGetStockDayWMSR, hisGetStockDayRWMSR, hisGetStockMinWMSR, true, true},
      {hisGetStockDayAR, hisGetStockDayRAR, hisGetStockMinAR, true, true},
      {hisGetStockDayBR, hisGetStockDayRBR, hisGetStockMinBR, true, true},
      {hisGetStockDayBIAS, hisGetStockDayRBIAS, hisGetStockMinBIAS, true, true},
      {hisGetStockDayPSY, hisGetStockDayRPSY, hisGetStockMinPSY, true, false},
  };
  for (const Trio& t : trios) {
    std::vector<int32_t> day(kBars + 1, kUnwritten), adj(kBars + 1, kUnwritten), min(kBars + 1, kUnwritten);
    t.day(table, 6, day.data());
    t.adjusted(table, 6, adj.data());
    t.minute(minutes, 6, min.data());
    EXPECT_EQ(kUnwritten, day[kBars]);
    EXPECT_EQ(kUnwritten, adj[kBars]);
    EXPECT_EQ(day, min);
    if (t.sizeSeen) {
      EXPECT_NE(day, adj);  // the halved bars 0-2 show in the early values
    }
    // From bar 10 on a window of 6 bars no longer reaches bars 0-3.
    if (t.window) {
      EXPECT_EQ(V(day.begin() + 10, day.end()), V(adj.begin() + 10, adj.end()));
    }
  }
  // A minute table is not a day table, and the other way round.
  std::vector<int32_t> out(kBars, kUnwritten);
  hisGetStockDayRSI(minutes, 6, out.data());
  hisGetStockMinRSI(table, 6, out.data());
  EXPECT_EQ(std::vector<int32_t>(kBars, kUnwritten), out);
}

}  // namespace
