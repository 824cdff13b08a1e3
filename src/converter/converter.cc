namespace zelmor {}
