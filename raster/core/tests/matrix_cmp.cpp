/*
 * Checks the matrix routines of T_matrix_cmp, and CompareValues, on small inputs with known
 * answers. Data goes in through Make or nested lists, and the tests compare three things that come
 * back: the return code, the output, and the text collected in ErrorLines. Refusals are held to
 * their exact Polish wording, so changing a message breaks tests here. The inverse test chains
 * several calls, each working on the result of the one before, while the other tests call single
 * routines with fresh data.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "raster/core/matrix_cmp.h"
#include "vcl/vcl.h"

namespace {

// The column count is taken from the first row, so the list needs at least one row, and the rows
// need equal lengths to fill the matrix.
OwnedMatrix Make(std::initializer_list<std::initializer_list<double>> rows) {
    OwnedMatrix m(static_cast<int>(rows.size()), static_cast<int>(rows.begin()->size()));
    int i = 0;
    for (const auto& r : rows) {
        int j = 0;
        for (double v : r) m.at(i, j++) = v;
        ++i;
    }
    return m;
}

// Shared by the tests that expect a zero divisor; the comparison is by exact text.
const char kZeroPivot[] = "Dzielisz przez zero!!!";

// One system a * x = l: a is given row by row, l has one value per row of a and x one per column.
struct LsqCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> l;
    int code;
    std::vector<double> x;  // expected; ignored when the code is negative and x must stay zero
    std::vector<std::string> lines;
};

class LeastSquaresTest : public ::testing::TestWithParam<LsqCase> {};

// Runs one system and checks code, messages and solution together, so a refusal is also held to
// what it leaves in x.
TEST_P(LeastSquaresTest, SolvesOrRefuses) {
    const LsqCase& c = GetParam();
    const int r = static_cast<int>(c.a.size());
    const int cols = static_cast<int>(c.a[0].size());
    OwnedMatrix a(r, cols);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < cols; ++j) a.at(i, j) = c.a[i][j];
    // The 99 fill tells an untouched x from a cleared one. The under-determined case expects 99
    // back, while the zero pivot cases expect 0, so x is cleared before the pivot is found to be
    // zero.
    std::vector<double> x(static_cast<size_t>(cols), 99.0);
    ErrorLines errors;
    T_matrix_cmp m;
    EXPECT_EQ(m.LeastSquares(a.get(), r, cols, nullptr, c.l.data(), x.data(), &errors), c.code);
    EXPECT_EQ(errors, c.lines);
    for (int j = 0; j < cols; ++j) EXPECT_NEAR(x[j], c.x[j], 1e-9) << "x" << j;
}

// In the square case 2*1 + 1*3 = 5 and 1*1 + 3*3 = 10. The line fit has columns 1 and t with t =
// 0, 1, 2, 4, and l lies exactly on the line, so the residual is zero and the 1e-9 tolerance
// covers rounding alone. Case names become part of the test names, so they must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LeastSquaresTest,
                         ::testing::Values(
                             // r = c: the square system is solved exactly.
                             LsqCase{"square", {{2, 1}, {1, 3}}, {5, 10}, 0, {1, 3}, {}},
                             // Needs a row swap: the first pivot candidate is zero.
                             LsqCase{"square_pivoting", {{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}, {4, 7, 6}, 0, {7, 4, 3}, {}},
                             // Straight line through exact points: y = 2 + 0.5 t.
                             LsqCase{"line_fit", {{1, 0}, {1, 1}, {1, 2}, {1, 4}}, {2, 2.5, 3, 4}, 0, {2, 0.5}, {}},
                             // r < c: refused before x is touched.
                             LsqCase{"under_determined",
                                     {{1, 2, 3}, {4, 5, 6}},
                                     {1, 2},
                                     -1,
                                     {99, 99, 99},
                                     {"Układ równań jest niedookreślony (r < c)!!!"}},
                             // An all-zero last column: the zero pivot is the last one.
                             LsqCase{"zero_last_column", {{1, 0}, {2, 0}, {3, 0}}, {1, 2, 3}, -1, {0, 0}, {kZeroPivot}},
                             // An all-zero first column: found while dividing below the first pivot.
                             LsqCase{
                                 "zero_first_column", {{0, 1}, {0, 2}, {0, 3}}, {1, 2, 3}, -1, {0, 0}, {kZeroPivot}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The zero at (0, 0) forces a row swap, so the factors belong to a row-permuted a. Inverting them
// gives the inverse of that permuted matrix, and PermuteColumns uses perm to bring its columns
// back to the order of a. Without that last step the product would not be the identity.
TEST(MatrixCmp, InverseThroughDecompositionAndPermutation) {
    T_matrix_cmp m;
    ErrorLines errors;
    OwnedMatrix a = Make({{0, 2, 1}, {1, 1, 0}, {2, 0, 3}});
    OwnedMatrix lu(3, 3), inv(3, 3);
    int perm[3] = {0, 1, 2};
    ASSERT_EQ(m.DecomposeLU(a.get(), 3, lu.get(), perm, &errors), 0);
    ASSERT_EQ(m.InvertLU(lu.get(), 3, inv.get(), &errors), 0);
    ASSERT_EQ(m.PermuteColumns(inv.get(), 3, 3, perm, &errors), 0);
    // Multiply adds to what its result already holds, so product has to start at zero.
    OwnedMatrix product(3, 3);
    ASSERT_EQ(m.Multiply(a.get(), inv.get(), 3, 3, 3, 3, product.get(), &errors), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(product.at(i, j), i == j ? 1.0 : 0.0, 1e-12);
    EXPECT_TRUE(errors.empty());
}

TEST(MatrixCmp, AllZeroMatrixRefusedAtFirstStep) {
    T_matrix_cmp m;
    ErrorLines errors;
    // Nothing is stored in a: the test relies on a new OwnedMatrix being filled with zeros.
    OwnedMatrix a(3, 3), lu(3, 3);
    int perm[3] = {0, 1, 2};
    EXPECT_EQ(m.DecomposeLU(a.get(), 3, lu.get(), perm, &errors), -1);
    ASSERT_FALSE(errors.empty());
    // The number of lines is left open; what is fixed is that there is at least one and that none
    // has another text.
    for (const auto& line : errors) EXPECT_EQ(line, kZeroPivot);
}

// The zero sits at (1, 1), the divisor for the last unknown, which back substitution solves first.
// The code is -2 here, distinct from the -1 of a refusal.
TEST(MatrixCmp, ZeroDiagonalInBackSubstitutionIsAFault) {
    T_matrix_cmp m;
    ErrorLines errors;
    OwnedMatrix u = Make({{1, 2}, {0, 0}}), x(2, 2), y = Make({{1, 0}, {0, 1}});
    EXPECT_EQ(m.BackSubstitute(u.get(), 2, x.get(), y.get(), &errors), -2);
    EXPECT_EQ(errors.size(), 1u);
}

// The search covers first up to but not including end and compares magnitudes. The index counts
// from the start of the array, not from first: in {5, 1, 7} with range 1 to 3 the answer is 2.
TEST(MatrixCmp, FindPivot) {
    struct Case {
        std::vector<double> v;
        int first, end, code, index;
    };
    const Case cases[] = {
        {{1, -3, 3, 2}, 0, 4, 0, 2},  // equal magnitudes: the later wins
        {{0, 0, 0}, 0, 3, 0, 2},      // all zero: the last index, never -1
        {{5, 1}, 1, 1, 0, -1},        // empty range
        {{5, 1, 7}, 1, 3, 0, 2},
    };
    T_matrix_cmp m;
    for (const Case& c : cases) {
        // No case expects 42, so a call that leaves index unwritten fails. The empty range must
        // store -1 even though it returns 0.
        int index = 42;
        ErrorLines errors;
        EXPECT_EQ(m.FindPivot(c.v.data(), static_cast<int>(c.v.size()), c.first, c.end, index, &errors), c.code);
        EXPECT_EQ(index, c.index);
        EXPECT_TRUE(errors.empty());
    }
}

TEST(MatrixCmp, RefusalLines) {
    T_matrix_cmp m;
    OwnedMatrix a = Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    OwnedMatrix b(2, 2), r(3, 2);
    double v[3] = {1, 2, 3}, out[3] = {0, 0, 0};
    double value = 0;
    int index = 0;
    // The call is kept as a function so that the loop can run it twice, with a list and without
    // one.
    struct Case {
        const char* name;
        std::function<int(ErrorLines*)> call;
        std::string line;
    };
    // Indices run from 0 to 2 here, yet find_pivot is given 4 because its end is exclusive and 3
    // would still be valid. In copy_column the target b has two rows against the three announced,
    // so the refusal has to come before any element is written.
    const Case cases[] = {
        {"multiply", [&](ErrorLines* e) { return m.Multiply(a.get(), b.get(), 3, 3, 2, 2, r.get(), e); },
         "Wymiary macierzy do mnożenia źle!!! 3 != 2"},
        {"multiply_vector", [&](ErrorLines* e) { return m.MultiplyVector(a.get(), v, 3, 3, 2, out, e); },
         "Wymiary macierzy do mnożenia źle!!! 3 != 2"},
        {"find_pivot", [&](ErrorLines* e) { return m.FindPivot(v, 3, 0, 4, index, e); },
         "Indeksy wartosci szukanej źle!!! zakres=(0, 3)indeksy=(0, 4)"},
        {"upper", [&](ErrorLines* e) { return m.UpperElement(a.get(), 3, 3, 0, value, e); },
         "Indeksy wartosci szukanej źle!!! zakres=(0, 3)indeksy=(3, 0)"},
        {"pivot_candidate", [&](ErrorLines* e) { return m.PivotCandidate(a.get(), 3, 1, 5, 2, value, e); },
         "Indeksy wartosci szukanej źle!!! zakres=(0, 3)indeksy=(1, 2, 5)"},
        {"lower", [&](ErrorLines* e) { return m.LowerElement(a.get(), 3, 1, -1, value, e); },
         "Indeksy wartosci szukanej źle!!! zakres=(0, 3)indeksy=(1, -1)"},
        {"swap", [&](ErrorLines* e) { return m.SwapRows(a.get(), 3, 3, 0, 3, e); },
         "Indeksy wierszy do zamiany źle!!! zakres=(0, 3)indeksy=(0, 3)"},
        {"copy_column", [&](ErrorLines* e) { return m.CopyColumn(a.get(), 3, 3, -1, 1, b.get(), e); },
         "Indeksy kolumn do zamiany źle!!! zakres=(0, 3)indeksy=(-1, 1)"},
    };
    for (const Case& c : cases) {
        ErrorLines errors;
        EXPECT_EQ(c.call(&errors), -1) << c.name;
        EXPECT_EQ(errors, ErrorLines{c.line}) << c.name;
        // The list is optional: a null one loses the text but must not change the code.
        EXPECT_EQ(c.call(nullptr), -1) << c.name << " without a list";
    }
}

// Rows 7 and 9 do not exist in a 3 by 3 matrix, yet the calls succeed without a message. Equal
// indices mean there is nothing to move, and that is decided ahead of the range check.
TEST(MatrixCmp, EqualIndicesAreNotChecked) {
    T_matrix_cmp m;
    ErrorLines errors;
    OwnedMatrix a = Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(m.SwapRows(a.get(), 3, 3, 7, 7, &errors), 0);
    EXPECT_EQ(m.CopyColumn(a.get(), 3, 3, 9, 9, a.get(), &errors), 0);
    EXPECT_TRUE(errors.empty());
}

// Multiplying by the identity leaves a itself to be added to the tens, so (0, 0) becomes 10 + 1 =
// 11. Callers who want the plain product must clear the result first.
TEST(MatrixCmp, MultiplyAddsToTheResult) {
    T_matrix_cmp m;
    OwnedMatrix a = Make({{1, 2}, {3, 4}}), b = Make({{1, 0}, {0, 1}}), r = Make({{10, 10}, {10, 10}});
    ASSERT_EQ(m.Multiply(a.get(), b.get(), 2, 2, 2, 2, r.get(), nullptr), 0);
    EXPECT_EQ(r.at(0, 0), 11);
    EXPECT_EQ(r.at(0, 1), 12);
    EXPECT_EQ(r.at(1, 0), 13);
    EXPECT_EQ(r.at(1, 1), 14);
}

// Angles run counter-clockwise from the dx axis and are never negative: dy = -1, dx = 0 gives
// 3*pi/2, not -pi/2. The zero vector gives 0.
TEST(MatrixCmp, DirectionAngle) {
    const double pi = 3.141592653589793;
    struct Case {
        double dy, dx, angle;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0, 1, 0},
        {1, 1, pi / 4},
        {1, 0, pi / 2},
        {1, -1, pi - std::atan(1.0)},
        {0, -1, pi},
        {-1, -1, pi + std::atan(1.0)},
        {-1, 0, 3 * pi / 2},
        {-1, 1, 2 * pi - std::atan(1.0)},
        {-1e-300, 1, 6.283185307179586},  // 2*pi - atan(1e-300) rounds to 2*pi itself
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(T_matrix_cmp::DirectionAngle(c.dy, c.dx), c.angle) << c.dy << ", " << c.dx;
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place; this line demands the exact value,
    // so the upper end 2*pi can be returned and is not folded to 0.
    EXPECT_EQ(T_matrix_cmp::DirectionAngle(-1e-300, 1), 6.283185307179586);
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, and values beyond the int range stop at
// INT_MAX or INT_MIN instead of overflowing.
TEST(MatrixCmp, RoundToIntMatchesTheFormatter) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {{2.5, 3},        {-2.5, -3},       {2.4999, 2},
                          {0.5, 1},        {-0.5, -1},       {0.49999, 0},
                          {1e10, INT_MAX}, {-1e10, INT_MIN}, {2147483647.4, INT_MAX},
                          {-7.6, -8}};
    for (const Case& c : cases) EXPECT_EQ(T_matrix_cmp::RoundToInt(c.value), c.expected) << c.value;

    // Same answer as formatting with "0" and parsing back, near halves included.
    const double values[] = {
        2.4999999999999996, 0.49999999999999994, 1234567.4999999999, -3.5000000000000004, 8.50001, -8.49999, 100.5,
        99999.499999999};
    // No integers are written down for these values: the formatter is the reference, so a change
    // to one side alone shows up here.
    for (double v : values)
        EXPECT_EQ(T_matrix_cmp::RoundToInt(v), static_cast<int>(vcl::StrToFloat(vcl::FormatFloat("0", v)))) << v;
}

TEST(MatrixCmp, CompareValuesSortsAscending) {
    double v[4] = {3.5, -1.0, 2.0, -7.25};
    std::qsort(v, 4, sizeof(double), CompareValues);
    EXPECT_EQ(v[0], -7.25);
    EXPECT_EQ(v[1], -1.0);
    EXPECT_EQ(v[2], 2.0);
    EXPECT_EQ(v[3], 3.5);
}

}  // namespace
