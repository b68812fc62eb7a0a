// Soak test of the board's rules through the automation driver: random legal chains, one after the
// other, checking after each move that every block is a power of two from 2 to 2^50, that the score
// rose by exactly the merged value (up to its cap of 2^62), that the wallet rose by the coins the
// chain carried and is never negative, and that the saved game is the board as it stands.
//
//   node tools/soak.mjs --sim build/asan/src/quibrant-sim [--moves 100000] [--seed 1] [--workers 4]
//                       [--dt 0.05] [--max-seconds 3600]
//
// Each worker is one driver process with its own seeds. One game in four resumes a saved game near
// the limits (blocks up to 2^50, a score just under 2^62, a wallet just under 2^31 - 1). Prints its
// figures at the end and exits 1 on the first broken rule (with the moves that led there).
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

const TOP = 2n ** 50n;
const SCORE_CAP = 2n ** 62n;
const WALLET_CAP = 2 ** 31 - 1;

function options(argv) {
    const o = { sim: "build/asan/src/quibrant-sim", moves: 100000, seed: 1, workers: 4, dt: 0.05, maxSeconds: 3600 };
    for (let i = 0; i < argv.length; i += 2) {
        const key = argv[i].replace(/^--/, "").replace(/-(\w)/g, (_, c) => c.toUpperCase());
        if (!(key in o) || argv[i + 1] === undefined) throw new Error(`soak: unknown or incomplete option ${argv[i]}`);
        o[key] = key === "sim" ? argv[i + 1] : Number(argv[i + 1]);
    }
    return o;
}

// A small seeded generator (mulberry32), so that a run is repeated exactly by its seed.
function rng(seed) {
    let a = seed >>> 0;
    return (n) => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return Math.floor((((t ^ (t >>> 14)) >>> 0) / 4294967296) * n);
    };
}

// Driver answers carry 64-bit integers, beyond a double's 2^53: every integer of 16 digits or more
// outside strings becomes a string of its digits before parsing (read back with BigInt).
function parse(text) {
    let out = "";
    for (let i = 0; i < text.length; ) {
        const c = text[i];
        if (c === '"') {
            let j = i + 1;
            while (text[j] !== '"') j += text[j] === "\\" ? 2 : 1;
            out += text.slice(i, j + 1);
            i = j + 1;
        } else if (c === "-" || (c >= "0" && c <= "9")) {
            const m = /^-?\d+(\.\d+)?([eE][+-]?\d+)?/.exec(text.slice(i, i + 40));
            out += !m[1] && !m[2] && m[0].replace("-", "").length >= 16 ? `"${m[0]}"` : m[0];
            i += m[0].length;
        } else {
            out += c;
            ++i;
        }
    }
    return JSON.parse(out);
}
const big = (v) => BigInt(v);

class Driver {
    constructor(sim) {
        this.proc = spawn(sim, [], { stdio: ["pipe", "pipe", "inherit"] });
        this.lines = createInterface({ input: this.proc.stdout })[Symbol.asyncIterator]();
    }
    async send(cmd) {
        this.proc.stdin.write((typeof cmd === "string" ? cmd : JSON.stringify(cmd)) + "\n");
        const { value, done } = await this.lines.next();
        if (done) throw new Error("the driver ended");
        return parse(value);
    }
    close() {
        this.proc.stdin.end();
    }
}

function isBlockNumber(n) {
    return n >= 2n && n <= TOP && (n & (n - 1n)) === 0n;
}

// A random legal chain: two equal neighbours (diagonals count), then blocks of the same number or
// twice the last, each next to the one before, none twice.
function randomChain(s, pick) {
    const { columns, rows } = s;
    const n = (c, r) => big(s.board[r + c * rows].n);
    const around = (c, r) => {
        const out = [];
        for (let dc = -1; dc <= 1; ++dc)
            for (let dr = -1; dr <= 1; ++dr) {
                const cc = c + dc, rr = r + dr;
                if ((dc || dr) && cc >= 0 && cc < columns && rr >= 0 && rr < rows) out.push([cc, rr]);
            }
        return out;
    };
    const starts = [];
    for (let c = 0; c < columns; ++c)
        for (let r = 0; r < rows; ++r)
            for (const [cc, rr] of around(c, r)) if (n(cc, rr) === n(c, r)) starts.push([[c, r], [cc, rr]]);
    if (starts.length === 0) return [];
    const chain = [...starts[pick(starts.length)]];
    const has = (c, r) => chain.some(([a, b]) => a === c && b === r);
    while (chain.length < 12 && pick(3) !== 0) {
        const [c, r] = chain[chain.length - 1];
        const v = n(c, r);
        const next = around(c, r).filter(([cc, rr]) => !has(cc, rr) && (n(cc, rr) === v || n(cc, rr) === 2n * v));
        if (next.length === 0) break;
        chain.push(next[pick(next.length)]);
    }
    return chain;
}

function mergedValue(sum) {
    let p = 1n;
    while (p * 2n <= sum) p *= 2n;
    return p < TOP ? p : TOP;
}

// A saved game near the limits: blocks from 2^44 to 2^50 with one pair so that a move is open.
function edgePrefs(pick, columns = 5, rows = 8) {
    const blockValue = [];
    for (let i = 0; i < columns * rows; ++i)
        blockValue.push({ number: "2^" + (44 + pick(7)), coin: pick(4) === 0 });
    blockValue[1].number = blockValue[0].number;
    const text = JSON.stringify({ cScore: "SCORE", blockValue })
        .replace('"SCORE"', String(SCORE_CAP - BigInt(pick(3)) * TOP - BigInt(pick(1000))))
        .replace(/"2\^(\d+)"/g, (_, e) => String(2n ** BigInt(e)));
    return { Tutorial: 1, totalCoins: WALLET_CAP - pick(4), GameData: text };
}

async function worker(index, o, budget, figures, deadline) {
    const d = new Driver(o.sim);
    const pick = rng(o.seed * 7919 + index);
    const recent = [];
    const fail = (why, extra = {}) => {
        const e = new Error(`worker ${index}: ${why}`);
        e.details = { ...extra, recent };
        throw e;
    };
    let game = 0;
    let s = null;
    const newGame = async () => {
        const seed = o.seed * 100000 + index * 10000 + game;
        const edge = (game + index) % 4 === 1; // worker 1 starts with one, so even a short run has one
        const prefs = edge ? edgePrefs(pick) : { Tutorial: 1 };
        ++game;
        ++figures.games;
        const boot = await d.send({ cmd: "boot", scene: "NewGame", seed, dt: o.dt, prefs });
        if (!boot.ok) fail("boot refused", { boot });
        await d.send({ cmd: "frames", n: 2 });
        await d.send({ cmd: "call", target: "HomeHandler", action: "ClickToPlay" });
        s = await settle();
        recent.length = 0;
        recent.push({ game: seed, edge });
    };
    const settle = async () => {
        for (let i = 0; i < 400; ++i) {
            const st = await d.send({ cmd: "state" });
            if (st.settled || st.gameState !== "Running") return st;
            await d.send({ cmd: "frames", n: 2 });
        }
        fail("the board never settled");
    };

    await newGame();
    while (budget.left > 0 && Date.now() < deadline) {
        if (s.gameState !== "Running") {
            if (s.gameState === "GameOver") ++figures.gameOvers;
            await newGame();
            continue;
        }
        const chain = randomChain(s, pick);
        if (chain.length === 0) {
            // No move left: the game-over routine takes over after its animation.
            await d.send({ cmd: "frames", n: 30 });
            s = await settle();
            if (s.gameState === "Running" && randomChain(s, pick).length === 0) {
                await d.send({ cmd: "seconds", t: 5 });
                s = await d.send({ cmd: "state" });
                if (s.gameState === "Running" && randomChain(s, pick).length === 0) fail("no move and no game over");
            }
            continue;
        }
        --budget.left;
        const at = ([c, r]) => s.board[r + c * s.rows];
        const sum = chain.reduce((a, cell) => a + big(at(cell).n), 0n);
        const merged = mergedValue(sum);
        const coins = chain.filter((cell) => at(cell).coin).length;
        const before = { score: big(s.score), wallet: s.wallet };
        const want = before.score + merged < SCORE_CAP ? before.score + merged : SCORE_CAP;
        const wantWallet = Math.min(before.wallet + coins, WALLET_CAP);
        recent.push(chain);
        if (recent.length > 20) recent.splice(1, 1);

        const answer = await d.send({ cmd: "chain", cells: chain });
        if (!answer.ok) fail("chain refused", { answer, chain });
        s = await settle();
        ++figures.moves;
        figures.coins += coins;
        if (want === SCORE_CAP && before.score + merged > SCORE_CAP) ++figures.scoreCapped;
        if (wantWallet === WALLET_CAP && before.wallet + coins > WALLET_CAP) ++figures.walletCapped;

        for (const b of s.board) {
            const n = big(b.n);
            if (!isBlockNumber(n)) fail(`block ${b.n} is not a power of two from 2 to 2^50`);
            if (n > figures.highest) figures.highest = n;
        }
        if (big(s.score) !== want) fail(`score ${s.score} after ${before.score} + ${merged}, expected ${want}`);
        if (big(s.score) > figures.topScore) figures.topScore = big(s.score);
        if (s.wallet < 0) fail(`wallet ${s.wallet} is negative`);
        if (s.wallet !== wantWallet) fail(`wallet ${s.wallet} after ${before.wallet} + ${coins} coins`);

        if (s.gameState === "GameOver") {
            // The game-over routine clears the save once its animation has run.
            for (let i = 0; i < 20 && !s.active.includes("GameOverScreen"); ++i) {
                await d.send({ cmd: "seconds", t: 0.5 });
                s = await d.send({ cmd: "state" });
            }
            if (!s.active.includes("GameOverScreen")) fail("game over without its screen");
        }
        const saved = (await d.send({ cmd: "prefs" })).prefs.GameData;
        const record = saved === undefined ? null : parse(saved);
        if (s.gameState === "Running") {
            if (!record || big(record.cScore) !== big(s.score)) fail("saved score differs", { saved });
            const same =
                record.blockValue.length === s.board.length &&
                record.blockValue.every((e, i) => big(e.number) === big(s.board[i].n) && e.coin === s.board[i].coin);
            if (!same) fail("saved game differs from the board", { saved, board: s.board });
        } else if (record && (big(record.cScore) !== 0n || record.blockValue.length !== 0)) {
            fail(`the game ended (${s.gameState}) but its save was not cleared`, { saved });
        }
    }
    await d.send({ cmd: "quit" });
    d.close();
}

async function main() {
    const o = options(process.argv.slice(2));
    const started = Date.now();
    const deadline = started + o.maxSeconds * 1000;
    const budget = { left: o.moves };
    const figures = { moves: 0, games: 0, gameOvers: 0, coins: 0, scoreCapped: 0, walletCapped: 0, highest: 0n, topScore: 0n };
    const workers = [];
    for (let i = 0; i < o.workers; ++i) workers.push(worker(i, o, budget, figures, deadline));
    const results = await Promise.allSettled(workers);
    const seconds = (Date.now() - started) / 1000;
    const failed = results.filter((r) => r.status === "rejected");
    const log2 = (n) => n.toString(2).length - 1;
    console.log(
        `soak: ${figures.moves} moves in ${figures.games} games (${figures.gameOvers} game overs), ` +
            `${seconds.toFixed(1)} s, ${(figures.moves / seconds).toFixed(0)} moves/s, ${o.workers} workers, seed ${o.seed}`,
    );
    console.log(
        `soak: highest block 2^${log2(figures.highest)}, top score ${figures.topScore}, ${figures.coins} coins collected, ` +
            `score capped ${figures.scoreCapped} times, wallet capped ${figures.walletCapped} times`,
    );
    if (figures.moves < o.moves && failed.length === 0) console.log(`soak: stopped by the time limit (${o.maxSeconds} s)`);
    for (const f of failed) {
        console.error(`soak: FAILED: ${f.reason.message}`);
        if (f.reason.details) console.error(JSON.stringify(f.reason.details, (_, v) => (typeof v === "bigint" ? String(v) : v)).slice(0, 4000));
    }
    process.exit(failed.length ? 1 : 0);
}

main().catch((e) => {
    console.error(`soak: ${e.stack || e}`);
    process.exit(2);
});
