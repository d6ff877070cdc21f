#pragma once
// Small dense linear algebra: LU with partial pivoting, inversion, weighted least squares, the
// direction angle of a vector. Stateless; one instance per computation.
#include <string>
#include <vector>

using ErrorLines = std::vector<std::string>;

class T_matrix_cmp {
public:
    using Matrix = double**;  // array of row pointers

    int Zero(Matrix m, int rows, int cols, ErrorLines* errors);
    int Copy(Matrix source, int rows, int cols, Matrix target, ErrorLines* errors);
    int Multiply(Matrix m1, Matrix m2, int rows1, int cols1, int rows2, int cols2, Matrix r, ErrorLines* errors);
    int MultiplyVector(Matrix m, const double* v, int rows, int cols, int length, double* result,
                       ErrorLines* errors);
    int Transpose(Matrix source, int rows, int cols, Matrix target, ErrorLines* errors);
    int FindPivot(const double* v, int n, int first, int end, int& index, ErrorLines* errors);
    int SwapRows(Matrix m, int rows, int cols, int rowA, int rowB, ErrorLines* errors);
    int CopyColumn(Matrix target, int rows, int cols, int sourceColumn, int targetColumn, Matrix source,
                   ErrorLines* errors);
    int PermuteColumns(Matrix m, int rows, int cols, const int* perm, ErrorLines* errors);
    int DecomposeLU(Matrix m, int n, Matrix lu, int* perm, ErrorLines* errors);
    int ExtractLower(Matrix lu, int n, Matrix l, ErrorLines* errors);
    int ExtractUpper(Matrix lu, int n, Matrix u, ErrorLines* errors);
    int ForwardSubstitute(Matrix l, int n, Matrix y, Matrix b, ErrorLines* errors);
    int BackSubstitute(Matrix u, int n, Matrix x, Matrix y, ErrorLines* errors);
    int InvertLU(Matrix lu, int n, Matrix inverse, ErrorLines* errors);
    int UpperElement(Matrix lu, int n, int row, int column, double& value, ErrorLines* errors);
    int PivotCandidate(Matrix lu, int n, int row, int terms, int column, double& value, ErrorLines* errors);
    int LowerElement(Matrix lu, int n, int row, int column, double& value, ErrorLines* errors);
    // x = (A'PA)^-1 A'Pl; P may be null (identity).
    int LeastSquares(Matrix a, int r, int c, Matrix p, const double* l, double* x, ErrorLines* errors);

    static double DirectionAngle(double dy, double dx);  // [0, 2*pi)
    static int RoundToInt(double value);                 // halves away from zero
};

// Three-way comparison of two doubles for qsort.
int CompareValues(const void* a, const void* b);

// Row-pointer matrix that owns its storage, for callers of T_matrix_cmp.
class OwnedMatrix {
public:
    OwnedMatrix(int rows, int cols);
    double** get() { return rows_.data(); }
    double& at(int r, int c) { return rows_[r][c]; }
    int rows() const { return static_cast<int>(rows_.size()); }
    int cols() const { return cols_; }

private:
    int cols_;
    std::vector<double> data_;
    std::vector<double*> rows_;
};
