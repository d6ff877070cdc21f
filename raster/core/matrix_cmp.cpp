/*
 * Solves weighted least-squares systems with dense matrix arithmetic, beside helpers for direction
 * angles, rounding and ordering doubles. LeastSquares forms the normal matrix, has DecomposeLU
 * factor it with row swaps, InvertLU invert the factors and PermuteColumns undo the swaps, then
 * multiplies through to the solution. The matrix routines share no state and work on buffers the
 * caller has sized. They return 0 for success, -1 for refused input or a failed step and -2 for a
 * caught exception, with messages going to an optional list. Products add into their target, so it
 * has to be zero beforehand.
 */
#include "matrix_cmp.h"

#include <climits>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "vcl/vcl.h"

namespace {

constexpr double kPiM = 3.141592653589793;

// Without a list the message is dropped; the return code still reports the failure.
void AddLine(ErrorLines* errors, const std::string& line) {
    if (errors) errors->push_back(line);
}

// Runs a routine body; an exception becomes -2 with its message in the list.
template <class Body>
int Guarded(ErrorLines* errors, Body body) {
    // Nested routines turn their own exceptions into -2 before an outer body sees them, so a body
    // that calls another routine has to look at its code.
    try {
        return body();
    } catch (const std::exception& e) {
        AddLine(errors, e.what());
        return -2;
    }
}

std::string Range(int n) { return "zakres=(0, " + std::to_string(n) + ")"; }

int RefuseIndices(ErrorLines* errors, int n, const std::string& indices) {
    AddLine(errors, "Indeksy wartosci szukanej źle!!! " + Range(n) + "indeksy=(" + indices + ")");
    return -1;
}

// Valid indices run from 0 to n - 1: for n = 3, index 2 passes and 3 is outside.
bool Outside(int i, int n) { return i < 0 || i >= n; }

const char kZeroPivot[] = "Dzielisz przez zero!!!";

}  // namespace

// The values lie in one zero-filled block with a pointer to the start of each row: for 2 x 3, row
// 1 starts at element 3. Negative sizes count as 0. data_ is sized from cols_, so cols_ has to be
// declared before it in the class.
OwnedMatrix::OwnedMatrix(int rows, int cols)
    : cols_(cols < 0 ? 0 : cols),
      data_(static_cast<size_t>(rows < 0 ? 0 : rows) * static_cast<size_t>(cols_), 0.0),
      rows_(static_cast<size_t>(rows < 0 ? 0 : rows)) {
    // These addresses hold only while data_ keeps its buffer; resizing it would leave them
    // dangling.
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = data_.data() + i * static_cast<size_t>(cols_);
}

int T_matrix_cmp::Zero(Matrix m, int rows, int cols, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) m[i][j] = 0.0;
        return 0;
    });
}

int T_matrix_cmp::Copy(Matrix source, int rows, int cols, Matrix target, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) target[i][j] = source[i][j];
        return 0;
    });
}

// r is rows1 x cols2 and has to be separate from m1 and m2, whose elements are still being read
// while r is written.
int T_matrix_cmp::Multiply(Matrix m1, Matrix m2, int rows1, int cols1, int rows2, int cols2, Matrix r,
                           ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (cols1 != rows2) {
            AddLine(errors,
                    "Wymiary macierzy do mnożenia źle!!! " + std::to_string(cols1) + " != " + std::to_string(rows2));
            return -1;
        }
        for (int i = 0; i < rows1; ++i)
            for (int j = 0; j < cols2; ++j)
                for (int k = 0; k < cols1; ++k) r[i][j] += m1[i][k] * m2[k][j];
        return 0;
    });
}

// result needs one entry per row; like the matrix product this adds to what is there, which is why
// LeastSquares clears x first.
int T_matrix_cmp::MultiplyVector(Matrix m, const double* v, int rows, int cols, int length, double* result,
                                 ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (cols != length) {
            AddLine(errors,
                    "Wymiary macierzy do mnożenia źle!!! " + std::to_string(cols) + " != " + std::to_string(length));
            return -1;
        }
        for (int i = 0; i < rows; ++i)
            for (int k = 0; k < cols; ++k) result[i] += m[i][k] * v[k];
        return 0;
    });
}

// target is cols x rows. It has to be another matrix, since writing in place would overwrite
// elements still to be read.
int T_matrix_cmp::Transpose(Matrix source, int rows, int cols, Matrix target, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) target[j][i] = source[i][j];
        return 0;
    });
}

// Finds the largest absolute value from first up to, but not including, end: {1, -5, 3} over 0 to
// 3 gives index 1. An empty range leaves index at -1 with code 0, so callers check the index too.
// A NaN fails the comparison and is passed over.
int T_matrix_cmp::FindPivot(const double* v, int n, int first, int end, int& index, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (first < 0 || end > n) return RefuseIndices(errors, n, std::to_string(first) + ", " + std::to_string(end));
        // Ties go to the later entry, so an all-zero range still names a row.
        index = -1;
        double best = 0.0;
        for (int k = first; k < end; ++k) {
            if (std::fabs(v[k]) >= best) {
                best = std::fabs(v[k]);
                index = k;
            }
        }
        return 0;
    });
}

// Exchanges the values, not the row pointers, so the caller's row table keeps its order.
int T_matrix_cmp::SwapRows(Matrix m, int rows, int cols, int rowA, int rowB, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (rowA == rowB) return 0;
        if (Outside(rowA, rows) || Outside(rowB, rows)) {
            AddLine(errors, "Indeksy wierszy do zamiany źle!!! " + Range(rows) + "indeksy=(" + std::to_string(rowA) +
                                ", " + std::to_string(rowB) + ")");
            return -1;
        }
        for (int j = 0; j < cols; ++j) std::swap(m[rowA][j], m[rowB][j]);
        return 0;
    });
}

// Equal indices return without copying, so that column must already match in both matrices. It
// does in PermuteColumns, where source is a copy of target.
int T_matrix_cmp::CopyColumn(Matrix target, int rows, int cols, int sourceColumn, int targetColumn, Matrix source,
                             ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (sourceColumn == targetColumn) return 0;
        if (Outside(sourceColumn, cols) || Outside(targetColumn, cols)) {
            AddLine(errors, "Indeksy kolumn do zamiany źle!!! " + Range(cols) + "indeksy=(" +
                                std::to_string(sourceColumn) + ", " + std::to_string(targetColumn) + ")");
            return -1;
        }
        for (int i = 0; i < rows; ++i) target[i][targetColumn] = source[i][sourceColumn];
        return 0;
    });
}

// Sends column k to position perm[k]: {2, 0, 1} moves column 0 to 2, 1 to 0 and 2 to 1. In
// DecomposeLU's perm, entry k names the original row now at k, so this turns the inverse of the
// row-swapped matrix into that of the original.
int T_matrix_cmp::PermuteColumns(Matrix m, int rows, int cols, const int* perm, ErrorLines* errors) {
    return Guarded(errors, [&] {
        // Columns are read from a copy because one already overwritten in m may still be needed as
        // a source.
        OwnedMatrix c(rows, cols);
        Copy(m, rows, cols, c.get(), errors);
        int code = 0;
        for (int k = 0; k < cols; ++k) {
            if (perm[k] == k) continue;
            const int r = CopyColumn(m, rows, cols, k, perm[k], c.get(), errors);
            if (r != 0) code = r;
        }
        return code;
    });
}

// Takes the products of L left of the diagonal and U above it off the stored value. The rows above
// must be finished in U and this row's L entries stored; the caller writes the result back.
int T_matrix_cmp::UpperElement(Matrix lu, int n, int row, int column, double& value, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (Outside(row, n) || Outside(column, n))
            return RefuseIndices(errors, n, std::to_string(row) + ", " + std::to_string(column));
        double s = lu[row][column];
        for (int k = 0; k < row; ++k) s -= lu[row][k] * lu[k][column];
        value = s;
        return 0;
    });
}

// The same reduction over the first terms columns, without dividing, so that rows can be compared
// before one of them becomes the pivot row.
int T_matrix_cmp::PivotCandidate(Matrix lu, int n, int row, int terms, int column, double& value, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (Outside(row, n) || Outside(column, n) || Outside(terms, n))
            return RefuseIndices(errors, n,
                                 std::to_string(row) + ", " + std::to_string(column) + ", " + std::to_string(terms));
        double s = lu[row][column];
        for (int k = 0; k < terms; ++k) s -= lu[row][k] * lu[k][column];
        value = s;
        return 0;
    });
}

// Divides by the pivot of its column, so U's diagonal element there must be stored first.
int T_matrix_cmp::LowerElement(Matrix lu, int n, int row, int column, double& value, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (Outside(row, n) || Outside(column, n))
            return RefuseIndices(errors, n, std::to_string(row) + ", " + std::to_string(column));
        if (lu[column][column] == 0.0) {
            AddLine(errors, kZeroPivot);
            return -1;
        }
        double s = lu[row][column];
        for (int k = 0; k < column; ++k) s -= lu[row][k] * lu[k][column];
        value = s / lu[column][column];
        return 0;
    });
}

// Packs both factors into lu: U on and above the diagonal, L below it, L's diagonal of ones left
// out. perm must come in as 0, 1, 2 and so on, because swaps are applied to what it holds. For
// {{1, 2}, {3, 4}} the rows swap, perm becomes {1, 0}, U is {3, 4} over 2/3 and L's entry is 1/3.
int T_matrix_cmp::DecomposeLU(Matrix m, int n, Matrix lu, int* perm, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (n <= 0) return 0;
        Copy(m, n, n, lu, errors);
        std::vector<double> q(static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            // Every call of the step runs; the step's outcome is judged at its end.
            bool failed = false;
            int last = 0;
            auto note = [&](int code) {
                last = code;
                if (code != 0) failed = true;
            };
            for (int j = i; j < n; ++j) note(PivotCandidate(lu, n, j, i, i, q[j], errors));
            int p = -1;
            note(FindPivot(q.data(), n, i, n, p, errors));
            if (p >= 0 && p != i) {
                // Whole rows move, so the L entries already stored left of column i stay with
                // their row; perm has to follow the same swap.
                note(SwapRows(lu, n, n, i, p, errors));
                std::swap(perm[i], perm[p]);
            }
            // U's row comes before L's column: at j = i this stores the pivot that LowerElement
            // divides by.
            for (int j = i; j < n; ++j) {
                double v = 0.0;
                const int r = UpperElement(lu, n, i, j, v, errors);
                note(r);
                if (r == 0) lu[i][j] = v;
            }
            for (int j = i + 1; j < n; ++j) {
                double v = 0.0;
                const int r = LowerElement(lu, n, j, i, v, errors);
                note(r);
                if (r == 0) lu[j][i] = v;
            }
            // last is the code of the step's final call; when that call succeeded, an earlier
            // failure is returned as -1.
            if (failed) return last != 0 ? last : -1;
        }
        // The last pivot has no row below it to divide; test it all the same.
        if (lu[n - 1][n - 1] == 0.0) {
            AddLine(errors, kZeroPivot);
            return -1;
        }
        return 0;
    });
}

// The diagonal in lu belongs to U, so L gets its ones here.
int T_matrix_cmp::ExtractLower(Matrix lu, int n, Matrix l, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) l[i][j] = j < i ? lu[i][j] : (j == i ? 1.0 : 0.0);
        return 0;
    });
}

int T_matrix_cmp::ExtractUpper(Matrix lu, int n, Matrix u, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) u[i][j] = j >= i ? lu[i][j] : 0.0;
        return 0;
    });
}

// Solves L * Y = B column by column, from the top row down, so each y[k][i] it reads is already
// found. Nothing is divided, as L's diagonal is taken to be 1.
int T_matrix_cmp::ForwardSubstitute(Matrix l, int n, Matrix y, Matrix b, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = b[j][i];
                for (int k = 0; k < j; ++k) s -= l[j][k] * y[k][i];
                y[j][i] = s;
            }
        }
        return 0;
    });
}

// Solves U * X = Y from the bottom row up, each row using the unknowns found below it. A zero
// diagonal comes back as -2 through Guarded, with the columns before it already written.
int T_matrix_cmp::BackSubstitute(Matrix u, int n, Matrix x, Matrix y, ErrorLines* errors) {
    return Guarded(errors, [&] {
        for (int i = 0; i < n; ++i) {
            for (int j = n - 1; j >= 0; --j) {
                double s = y[j][i];
                for (int k = j + 1; k < n; ++k) s -= u[j][k] * x[k][i];
                // A zero diagonal is a floating-point fault, reported as such.
                if (u[j][j] == 0.0) throw std::domain_error("Dzielenie zmiennoprzecinkowe przez zero");
                x[j][i] = s / u[j][j];
            }
        }
        return 0;
    });
}

// Solves L * Y = I, then U * X = Y. The result inverts the row-swapped matrix, so PermuteColumns
// has to follow.
int T_matrix_cmp::InvertLU(Matrix lu, int n, Matrix inverse, ErrorLines* errors) {
    return Guarded(errors, [&] {
        OwnedMatrix l(n, n), u(n, n), id(n, n), y(n, n);
        for (int i = 0; i < n; ++i) id.at(i, i) = 1.0;
        int code = ExtractLower(lu, n, l.get(), errors);
        if (code == 0) code = ExtractUpper(lu, n, u.get(), errors);
        if (code == 0) code = Zero(inverse, n, n, errors);
        if (code == 0) code = ForwardSubstitute(l.get(), n, y.get(), id.get(), errors);
        if (code == 0) code = BackSubstitute(u.get(), n, inverse, y.get(), errors);
        return code;
    });
}

// Computes x = (AᵀPA)⁻¹AᵀPl for a of r x c, p of r x r, l of r values and x of c. A null p weighs
// all equations alike. With r < c x is left untouched; a failing step leaves it zero.
int T_matrix_cmp::LeastSquares(Matrix a, int r, int c, Matrix p, const double* l, double* x, ErrorLines* errors) {
    return Guarded(errors, [&] {
        if (r < c) {
            AddLine(errors, "Układ równań jest niedookreślony (r < c)!!!");
            return -1;
        }
        // Declared outside the if because p points into it until the last step; it is empty when
        // weights are given.
        OwnedMatrix identity(p ? 0 : r, p ? 0 : r);
        if (!p) {
            for (int i = 0; i < r; ++i) identity.at(i, i) = 1.0;
            p = identity.get();
        }
        OwnedMatrix at(c, r), atp(c, r), nm(c, c), ninv(c, c), ninvAt(c, r), k(c, r), lu(c, c);
        std::vector<int> perm(static_cast<size_t>(c));
        for (int i = 0; i < c; ++i) perm[i] = i;
        for (int i = 0; i < c; ++i) x[i] = 0.0;

        using Step = std::function<int()>;
        // Each step reads what earlier ones wrote, so the order is fixed, and the zero-filled
        // targets take one product each.
        const Step steps[] = {
            [&] { return Transpose(a, r, c, at.get(), errors); },
            [&] { return Multiply(at.get(), p, c, r, r, r, atp.get(), errors); },
            [&] { return Multiply(atp.get(), a, c, r, r, c, nm.get(), errors); },
            [&] { return DecomposeLU(nm.get(), c, lu.get(), perm.data(), errors); },
            [&] { return InvertLU(lu.get(), c, ninv.get(), errors); },
            [&] { return PermuteColumns(ninv.get(), c, c, perm.data(), errors); },
            [&] { return Multiply(ninv.get(), at.get(), c, c, c, r, ninvAt.get(), errors); },
            [&] { return Multiply(ninvAt.get(), p, c, r, r, r, k.get(), errors); },
            [&] { return MultiplyVector(k.get(), l, c, r, r, x, errors); },
        };
        const int count = static_cast<int>(std::size(steps));
        for (int i = 0; i < count; ++i) {
            const int code = steps[i]();
            // Failures before the last step all come back as -1, even a -2; the error list tells
            // them apart.
            if (code != 0) return i == count - 1 ? code : -1;
        }
        return 0;
    });
}

// Angle in radians from the dx axis towards positive dy, over the full circle, with dy passed
// first. dy = -1, dx = 1 gives 2π - π/4 = 7π/4; both zero gives 0. The axes are handled apart so
// that dx = 0 is not divided by.
double T_matrix_cmp::DirectionAngle(double dy, double dx) {
    if (dy == 0.0 && dx >= 0.0) return 0.0;
    if (dy > 0.0 && dx > 0.0) return std::atan(std::fabs(dy / dx));
    if (dy > 0.0 && dx == 0.0) return kPiM / 2.0;
    if (dy > 0.0 && dx < 0.0) return kPiM - std::atan(std::fabs(dy / dx));
    if (dy == 0.0 && dx < 0.0) return kPiM;
    if (dy < 0.0 && dx < 0.0) return kPiM + std::atan(std::fabs(dy / dx));
    if (dy < 0.0 && dx == 0.0) return 3.0 * kPiM / 2.0;
    if (dy < 0.0 && dx > 0.0) return 2.0 * kPiM - std::atan(std::fabs(dy / dx));
    return 0.0;  // NaN
}

int T_matrix_cmp::RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    // Clamping comes before the casts because converting a double outside int's range is
    // undefined.
    if (value >= 2147483647.5) return INT_MAX;
    if (value <= -2147483648.5) return INT_MIN;
    // The "0" pattern rounds half away from zero from 15 significant digits. Away from a half,
    // std::round gives the same integer; near one, the formatter itself decides.
    const double a = std::fabs(value);
    if (std::fabs(a - std::floor(a) - 0.5) > 1e-4) return static_cast<int>(std::round(value));
    // 2.4999999999999996 reads as 2.5 at 15 digits and becomes 3, where std::round would give 2.
    const double r = vcl::StrToFloat(vcl::FormatFloat("0", value));
    // The formatter can still round past the limit: 2147483647.4999995 becomes 2147483648, which
    // does not fit an int.
    if (r >= 2147483647.0) return INT_MAX;
    if (r <= -2147483648.0) return INT_MIN;
    return static_cast<int>(r);
}

// Ascending order for doubles, in the form std::qsort takes. Comparing instead of returning a
// difference keeps 0.2 and 0.5 apart, which a cast to int would make equal. A NaN compares equal
// to everything, so the values should hold none.
int CompareValues(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}
